#pragma once
// Export macro of the XML library (framework_xml).
#include <QtCore/qglobal.h>

#ifndef NXML_EXPORT
#  if defined(TARVO_FRAMEWORK_XML_BUILD)
#    define NXML_EXPORT Q_DECL_EXPORT
#  else
#    define NXML_EXPORT Q_DECL_IMPORT
#  endif
#endif
