#pragma once
// The office selection as the transactions module needs it: two derived
// parameters, "CodigoEscritorio" and "CodigoEscritorio_ISNULL", always equal
// to the office chosen ("CodigoEscrit"), so that the data modules and queries
// filtering by those names follow the office; the selection and the office's
// name and address published as report variables.
//
// The class is laid over the program's selection (nSobreporSelecao) while the
// library is loaded: it runs over the selection class of the program (the
// financial module's, when that library is loaded), whichever loads first,
// and the class beneath is the program's again once this library unloads.
#include "registration/nDMSelecao.h"
#include <QStringList>

// The derived parameters, as the queries name them (matched without regard
// to letter case).
inline const QStringList nDovraTemporariosSelecao{QStringLiteral("CODIGOESCRITORIO"),
                                                  QStringLiteral("CODIGOESCRITORIO_ISNULL")};

class TnDovraDMSelecao : public TnDMSelecao {
public:
    bool Atualizar(TnDialogoSelecao& dialogo, const QString& nomes) override;
    void FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar) override;
    bool ShowSelecionar(const QStringList& nomesVerificar) override;
    void DepoisConfirmacao(TnDialogoSelecao& dialogo) override;
    void CarregarExternalVal(TnDialogoSelecao& dialogo) override;

    // Removes the derived parameters from the selection.
    void DeletarTemporariosSelecao();
    // Adds the derived parameters that are missing (null) and sets both to
    // the office chosen.
    void RecriarTemporarioAntesDeAtualizarDMDC();
    // The names less the derived ones, in order.
    static QStringList RemoverCamposSelecaoTemporarios(const QStringList& nomes);
};

// Library load and unload of the unit (reference-counted: the first load lays
// the class over the program's selection, the last unload removes it).
void nDovraSelecaoCarregar();
void nDovraSelecaoDescarregar();
