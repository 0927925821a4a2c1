#pragma once
// Registration of the tax-transparency texts (LEITRANSPARENCIA): the text an
// invoice carries, which may hold placeholders in brackets that the invoice
// replaces by the approximate taxes.
#include "registration/nDMClientDataSet.h"
#include <QStringList>

class TTarvoDMLeiTransparencia : public TnDMClientDataSet {
public:
    // The placeholders offered, each as "caption [Placeholder]".
    static const QStringList& ListaDicionarios();

    // Puts the placeholder button on the form.
    void DepoisConfigurar(TnFormRegistro* form) override;
    // Placeholder button of DESCRLEITRANSP: offers the placeholders, sorted;
    // the chosen one ("[...]" to the end of the entry) is appended to the
    // text shown in the description's editor, which becomes the field's
    // value. Nothing when no record is shown or the user cancels.
    void nClientDataSetDESCRLEITRANSPDefIntButtonClick();
};
