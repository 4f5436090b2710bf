#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "tools/DbAdmin.h"

/// What a heyu-db command printed and returned, run in the test's process.
struct AdminRun
{
    int status = -1;
    QString out;
    QString err;
};

inline AdminRun admin(const QStringList& args)
{
    AdminRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = DbAdmin::run(args, out, err);
    out.flush();
    err.flush();
    return r;
}
