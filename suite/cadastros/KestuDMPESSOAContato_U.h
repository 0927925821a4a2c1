#pragma once
// Contacts of a financial person (PESSOACONTATO): telephone, e-mail and the
// other kinds, numbered within the person.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TKestuDMPESSOAContato : public TnDMClientDataSet {
public:
    // A new contact without a number takes the person's next one; outside an
    // import it is dated today.
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void ValidarDado() override;
};
