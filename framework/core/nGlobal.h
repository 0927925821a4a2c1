#pragma once
// Export macros of the framework library, so the tree builds as DLLs on
// Windows as well as shared objects on Linux.
#include <QtCore/qglobal.h>

#if defined(TARVO_FRAMEWORK_BUILD)
#  define NFW_EXPORT Q_DECL_EXPORT
#else
#  define NFW_EXPORT Q_DECL_IMPORT
#endif
