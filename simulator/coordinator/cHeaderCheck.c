/* The coordinator's function header is a C interface: this file keeps it compiling as C. */

#include "simulator/coordinator/qbzunaapi.h"

/* The record must have the layout that every language binding assumes. */
typedef char qbzunaapi_checkStatusLayout[sizeof(qbzunaapi_tStatus) == 24 ? 1 : -1];
