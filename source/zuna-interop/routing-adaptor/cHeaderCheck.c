/* The plug-in's public header is a C interface: this file keeps it compiling as C. */

#include "qbskw/routingPlugin.h"

/* The record must have the layout that every language binding assumes. */
typedef char qbzuna_ra_checkStatusLayout[sizeof(qbzuna_ra_tStatus) == 24 ? 1 : -1];
