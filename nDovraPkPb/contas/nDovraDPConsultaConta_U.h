#pragma once
// Account ledger ("Razão de Contas Contábeis"): for a period, account by
// account, a heading line, the balance before the period ("Saldo
// Anterior...", dated the day before) and every cash entry with a running
// balance shown as debit or credit after the nature of the account's first
// classification group. The balances come from the balance process
// "TnDovraDPGerarSaldoContaIndividual", created by name (its result
// "nClientDataSet"); the entries from a query of this process (every value
// bound; entries without a standard history listed too). A line of a
// transaction opens it in the work area (Ctrl+Enter, a double click; Enter
// alone opens nothing). Writes nothing.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <memory>

class TnClientDataSet;
class Decimal;

inline const QString nDovraClasseSaldoConta = QStringLiteral("TnDovraDPGerarSaldoContaIndividual");

class TnDovraDPConsultaConta : public TnDMPowerParam {
public:
    // A consult: its runs only read.
    bool SomenteConsulta() const override { return true; }
    TnDovraDPConsultaConta();
    ~TnDovraDPConsultaConta() override;

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    QString PegarVerificaSelecao() override;
    void AntesConfigurar(TnFormProcesso* form) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* Grade() const { return m_cds.get(); }
    // The balance in the format of the nature: 1 "#,##0.00D;#,##0.00C",
    // -1 "#,##0.00C;#,##0.00D", any other "#,##0.00".
    static QString FormatarSaldo(const Decimal& saldo, int natureza);
    // Opens the current line's transaction (none on a line without one).
    void AbrirTransacaoLinha();
    // Rows drawn in bold: the previous balance of each account.
    bool LinhaEmNegrito(int linha) const;
    // A key on the grid: Ctrl+Enter opens the line's transaction; true
    // when the key was taken.
    bool TeclaGrade(int tecla, Qt::KeyboardModifiers modificadores);
    // The report "nDovraRRRazaoGrafico" of the same selection, as PDF;
    // returns the pages written (0 on an empty result).
    int GerarRelatorio(const QString& arquivo);

private:
    std::unique_ptr<TnClientDataSet> m_cds;
    TnDMPowerParam* FDMSaldoConta = nullptr;
    QDate FDataInicial, FDataFinal;
    QString FOrigemDados, FCodigoEscrit, FCodigoConta;
};

inline const TnGancho<void(TnDovraDPConsultaConta& dp, TnFormProcesso* form)>
    GanchoFormConsultaConta{"TnDovraDPConsultaConta", "ConfigurarForm"};
