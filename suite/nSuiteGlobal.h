/*
 * NSUITE_EXPORT exports symbols where TARVO_SUITE_BUILD is defined and imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>
#if defined(TARVO_SUITE_BUILD)
#  define NSUITE_EXPORT Q_DECL_EXPORT
#else
#  define NSUITE_EXPORT Q_DECL_IMPORT
#endif
