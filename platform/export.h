// How a binary marks what it exports. Everything else is hidden.

#pragma once

// A Windows caller needs no mark: it links through the import library.
#ifdef _WIN32
#define QB_EXPORT __declspec(dllexport)
#define QB_IMPORT
#else
#define QB_EXPORT __attribute__((visibility("default")))
#define QB_IMPORT __attribute__((visibility("default")))
#endif

#ifdef QBPLATFORM_BUILD
#define QBPLATFORM_API QB_EXPORT
#else
#define QBPLATFORM_API QB_IMPORT
#endif
