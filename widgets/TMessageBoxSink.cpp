#include "widgets/TMessageBoxSink.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("禾嶼圖書出版社庫存系統");

/// Closes the notice at the next key or click anywhere in the program; takes the key when it is
/// one that answers a box (Enter, Escape).
class NoticeCloser : public QObject
{
public:
    explicit NoticeCloser(QFrame* box) : QObject(box), m_box(box)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Closed by its button or by an earlier key: the keys are the program's again.
        if (!m_box->isVisible())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                key == Qt::Key_Meta)
                break;
            m_box->close();
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        }
        case QEvent::MouseButtonPress:
            // A click on the box's own button closes it by itself.
            if (!m_box->isAncestorOf(qobject_cast<QWidget*>(watched)))
                m_box->close();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFrame* m_box;
};

} // namespace

TMessageBoxSink::~TMessageBoxSink()
{
    closeNotice();
}

void TMessageBoxSink::showNotice(const QString& text)
{
    closeNotice();
    QWidget* over = QApplication::activeWindow();
    if (!over) {
        QMessageBox::information(nullptr, Caption, text);
        return;
    }
    // A box inside the window, not a window of its own: nothing can hand it the keyboard.
    auto* box = new QFrame(over);
    box->setObjectName(QStringLiteral("NoticeBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Raised);
    box->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(box);
    auto* caption = new QLabel(Caption, box);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    column->addWidget(caption);
    auto* message =
        new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), box);
    message->setObjectName(QStringLiteral("NoticeText"));
    column->addWidget(message);
    auto* ok = new QPushButton(QStringLiteral("確定"), box);
    ok->setFocusPolicy(Qt::NoFocus);
    QObject::connect(ok, &QPushButton::clicked, box, &QWidget::close);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    box->adjustSize();
    box->move((over->width() - box->width()) / 2, (over->height() - box->height()) / 2);
    new NoticeCloser(box);
    m_notice = box;
    box->show();
    box->raise();
}

void TMessageBoxSink::closeNotice()
{
    if (m_notice)
        m_notice->close();
}

TDialogs::Answer TMessageBoxSink::show(TDialogs::Kind kind, const QString& text)
{
    using TDialogs::Answer;
    using TDialogs::Kind;
    if (kind == Kind::Notice) {
        showNotice(text);
        return Answer::Ok;
    }
    // A box that waits for an answer takes the keys: a notice still showing would take its Enter.
    closeNotice();
    QWidget* parent = QApplication::activeWindow();
    switch (kind) {
    case Kind::Notice:
    case Kind::Information:
        QMessageBox::information(parent, Caption, text);
        return Answer::Ok;
    case Kind::Warning:
        QMessageBox::warning(parent, Caption, text);
        return Answer::Ok;
    case Kind::Error:
        QMessageBox::critical(parent, Caption, text);
        return Answer::Ok;
    case Kind::Question:
        return QMessageBox::question(parent, Caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes
                   ? Answer::Yes
                   : Answer::No;
    case Kind::QuestionCancel:
        switch (QMessageBox::question(parent, Caption, text,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                      QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    case Kind::ErrorAbort:
        QMessageBox::critical(parent, Caption, text, QMessageBox::Abort);
        return Answer::Abort;
    case Kind::WarningAbort:
        QMessageBox::warning(parent, Caption, text, QMessageBox::Abort);
        return Answer::Abort;
    }
    return Answer::Ok;
}
