#pragma once
// Export macro of the report library.
#include <QtCore/qglobal.h>
#if defined(TARVO_FRAMEWORK_REPORT_BUILD)
#  define NRW_EXPORT Q_DECL_EXPORT
#else
#  define NRW_EXPORT Q_DECL_IMPORT
#endif
