#pragma once

// Every procedure, for callers that use several.
#include "data/procedures/AutoPNo.h"
#include "data/procedures/BookDetail.h"
#include "data/procedures/CheckBook.h"
#include "data/procedures/CustomerDetail.h"
#include "data/procedures/ImpUpdateBook.h"
#include "data/procedures/InsBuy.h"
#include "data/procedures/InsExport.h"
#include "data/procedures/InsImport.h"
#include "data/procedures/InsLogRec.h"
#include "data/procedures/InsReturn.h"
#include "data/procedures/InsYet.h"
#include "data/procedures/MasterDelete.h"
#include "data/procedures/NetInquiry.h"
#include "data/procedures/NetTransfer.h"
#include "data/procedures/UpdateStock.h"
#include "data/procedures/VendorDetail.h"
