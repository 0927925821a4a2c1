#pragma once
// Export macros of the framework's libraries (libframework: core, data and
// registration; libframework_ui: the ui layer), so the tree builds as DLLs
// on Windows as well as shared objects on Linux.
#include <QtCore/qglobal.h>

#if defined(TARVO_FRAMEWORK_BUILD)
#  define NFW_EXPORT Q_DECL_EXPORT
#else
#  define NFW_EXPORT Q_DECL_IMPORT
#endif

#if defined(TARVO_FRAMEWORK_UI_BUILD)
#  define NFW_UI_EXPORT Q_DECL_EXPORT
#else
#  define NFW_UI_EXPORT Q_DECL_IMPORT
#endif
