#pragma once
// The query builder of the financial module's custom queries: the joins
// between its registrations that their fields do not declare.
#include "consulta/nConsultaPersonalizada.h"

class TTarvoConstrutorConsultaPersonalizada : public TnConstrutorConsultaPersonalizada {
public:
    using TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada;
    // The base's joins, then: a receivable joins the office's company by
    // office code and the client's person by client code, an invoice item
    // its office service by service code; each when the first
    // registration is in the query under `tipo`.
    void OnIncluirJoinLigacao(QList<TnJoinTable>& joins, const QString& tipo) override;
    // The registrations of the module's queries, in the configurator's
    // order: payables, the receivables group, offices and persons.
    static const QList<TnTabelaConsulta>& OfertasModulo();
    QList<TnTabelaConsulta> Ofertas() const override { return OfertasModulo(); }
};
