#pragma once
// Opening balances: the whole chart in an editable grid, one opening balance
// and its nature per analytic account; saving writes, changes or deletes the
// accounts' cash entries of origin 9 dated the day before the office starts
// using the module.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QHash>
#include <memory>

class TnClientDataSet;

class TnDovraDPImplantarSaldo : public TnDMPowerParam {
public:
    TnDovraDPImplantarSaldo();
    ~TnDovraDPImplantarSaldo() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    bool UsaTransacao() const override { return false; }
    // Loads the grid.
    void Executar() override;
    // Saves the rows with a pending change.
    void actGravarExecute() override;
    // Discards the grid's unsaved edits and loads again.
    void actCancelarExecute();
    // A key typed in the grid on the current row, in the column `campo`:
    // "." removes a balance (asked first); in "TipoMovimento" D or d sets a
    // debit (1), R or r a credit (-1), Backspace 0. True when the key did
    // one of these.
    bool nDBGridKeyPress(QChar tecla, const QString& campo);
    // A synthetic account's row (no balance of its own).
    bool LinhaSintetica(int linha) const;

    // The grid: Codigo, Tipo, Classificacao, Descricao, CodigoMoeda,
    // DesrMoeda, SaldoIncial, TipoMovimento, TipoAlter, DadoBanco, CodigoCaixa.
    TnClientDataSet* nCdsConta = nullptr;
    bool TemAlteracao() const { return m_temAlteracao; }
    QDate DataImplantacao() const { return FDataImplantacao; }

    static QString MsgSemConfiguracao();
    static QString MsgNaturezaZero();   // %1 account
    // What a save says: how many balances it stored, or that none was changed.
    static QString MsgSaldosGravados();   // %1 count
    static QString MsgNenhumSaldoAlterado();
    // A save of a grid read before another desktop stored, changed or
    // removed the account's opening balance: nothing of it is stored.
    static QString MsgSaldoDeOutroUsuario();   // %1 account

    // A save after the panel's office, or the office's first day, changed
    // since the grid was read: the office and day the grid was read for.
    static QString MsgOutraListagem();   // %1 office, %2 date

private:
    void calcularDataImplantacao();
    // The day before the office's first day in the module.
    static QDate dataImplantacao(int escrit);
    // Raises MsgSaldoDeOutroUsuario unless the account's stored opening
    // entry is still the one the grid read (none, for an insert).
    void verificarLido(int conta, bool inserir) const;
    int naturezaDoGrupo(const QString& classif) const;
    std::unique_ptr<TnClientDataSet> m_cds;
    bool m_carregando = false;
    bool m_temAlteracao = false;
    int FCodigoEscrit = 0;
    QDate FDataImplantacao;
    QList<int> m_naturezas;
    // The opening entries as the grid read them, by account: a save stores
    // a row only while its account's entry is still the one read.
    struct TGravado { int caixa; Decimal valor; int mov; };
    QHash<int, TGravado> m_lidos;
};

// The form's part: the grid keys and the grey synthetic rows.
inline const TnGancho<void(TnDovraDPImplantarSaldo& dp, TnFormProcesso* form)>
    GanchoFormImplantarSaldo{"TnDovraDPImplantarSaldo", "ConfigurarForm"};
