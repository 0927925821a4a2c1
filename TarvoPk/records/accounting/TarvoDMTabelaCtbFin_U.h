#pragma once
// Registration of the offices' accounting tables (TABELACTBFIN): per office
// an account of the accounting chart, a standard history and a history
// complement whose macros the accounting origin expands.
#include "registration/nDMClientDataSet.h"
#include <QPair>

inline const QString SorviSTipoContaInvalida =
    QStringLiteral("Conta contábil sintética não pode ser utilizada. Informe uma conta analítica.");
inline const QString TarvoSCodigoContabilInvalido = QStringLiteral("Código contábil inválido!");
inline const QString TarvoSFaltaContaCtb = QStringLiteral("Conta contábil não encontrada no plano de contas da contabilidade.");

class TTarvoDMTabelaCtbFin : public TnDMClientDataSet {
public:
    // The complement's macros, as the history control lists them.
    static QStringList ListaMacros();
    // The items of the macro menu: name and caption, in their order.
    static QList<QPair<QString, QString>> ItensMenuMacros();

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ValidarDado() override;
    void EntrarCampo(TnField& campo) override;
    void SairCampo(TnField& campo) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;

    // Appends the macro's tag ("[NUMNOT]") to the complement, wherever the
    // caret is.
    void InserirMacro(const QString& nome);
    // True while the complement's editor has the focus (the macro button
    // works only then).
    bool MacrosHabilitadas() const { return m_macros; }
    // Description of the row's standard history; empty without one.
    QString PegarDescrHistorico() const;

private:
    bool m_macros = false;
};
