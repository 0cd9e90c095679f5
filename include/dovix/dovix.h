#pragma once

// The dovix library: GRIB edition 1 records found, read and decoded.

#include "dovix/archive.h"
#include "dovix/error.h"
#include "dovix/layout.h"
#include "dovix/record.h"
