#pragma once
// Export macro of the network library.
#include <QtCore/qglobal.h>

#if defined(TARVO_FRAMEWORK_NET_BUILD)
#  define NNET_EXPORT Q_DECL_EXPORT
#else
#  define NNET_EXPORT Q_DECL_IMPORT
#endif
