#pragma once
// The account statement of an office's persons for a period, shared by the
// client and the supplier statements: per person a header row (the person,
// the opening-balance label in the credit column and the opening balance),
// then one row per movement with its debit or credit and the running balance.
// Amounts are kept as text ("##,###,##0.00" of the absolute value); the
// balance is put in parentheses when negative (clients) or when positive
// (suppliers). Ctrl+Enter on a movement opens its transaction in the work
// area, or the title's header when it has no transaction. Reads only.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <functional>
#include <memory>

class TnClientDataSet;
class TnExtratoPessoa;

// Fields of the extract's lines (declared in the form resources of the
// client's and the supplier's extract).
namespace campos::nDovraDPConsultaExtrato {
inline const QString DATA = QStringLiteral("DATA");
} // namespace campos::nDovraDPConsultaExtrato

class TnDovraDPConsultaExtrato : public TnDMPowerParam {
public:
    // A consult: its runs only read.
    bool SomenteConsulta() const override { return true; }
    // What differs between the client and the supplier statements.
    struct TnDefinicaoExtrato {
        QString ParamPessoa;          // "pCodigoCliente"
        QString TextoPessoa;          // "Cliente: "
        QString CampoCabecalho;       // "CODIGORECEBERCAB"
        QString ClasseCabecalho;      // registration of the title's header
        QString Relatorio;            // "nDovraRRExtratoCliente"
        QString BotaoRelatorio;       // "RelatorioExtratoCliente"
        QString FormClass;            // "TnFrmConsultaExtratoCliente"
        bool ParentesesQuandoPositivo = false;
    };

    TnDovraDPConsultaExtrato();
    ~TnDovraDPConsultaExtrato() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // Why a run that found nothing is empty, said in its log (empty: nothing
    // to say).
    virtual QString MotivoExtratoVazio() const { return QString(); }

    QString GetFormClass() const { return Definicao().FormClass; }
    QStringList PegarRelatorios() const { return {Definicao().Relatorio}; }
    virtual TnDefinicaoExtrato Definicao() const = 0;

    // The grid's rows from the items of a statement entity (see
    // TnExtratoPessoa: taken by position, grouped by person code).
    void PreencherExtrato(TnClientDataSet& itens);
    // An amount as the statement writes it: "##,###,##0.00" of its absolute
    // value.
    static QString FormatarValorExtrato(const Decimal& valor);
    // The balance column's text.
    QString FormatarSaldo(const Decimal& saldo) const;
    // A header row has no date (0 outside the rows: false).
    bool LinhaCabecalho(int linha) const;

    // The grid's key handler: Ctrl+Enter on row `linha` opens its
    // transaction (CODIGOACERTO not 0) or its title's header (header code not
    // 0); anything else does nothing.
    void DoKeyDown(int linha, int tecla, bool ctrl);
    void AcessaTransacao(int linha);
    void AcessaCabecalho(int linha);

    // The named values the report receives.
    QList<std::pair<QString, QString>> ParametrosRelatorio() const;
    // Tool button "Imprimir Dados da Consulta" (F6): the report written as a
    // PDF to the file the user picks (proposed in the folder of the last
    // statement saved, else in the user's documents), and a message saying
    // where; the file, empty when cancelled or when nothing was written.
    QString actExibirRelatorio();
    static QString PastaProposta();

    static QString MsgPeriodoInvertido()
    {
        return QStringLiteral("Data inicial do extrato não pode ser maior que a data final. Verifique!");
    }
    static QString MsgExtratoGravado() { return QStringLiteral("Extrato gravado em %1."); }
    static QString MsgExtratoVazio()
    {
        return QStringLiteral("O extrato não tem movimentos no período informado: nenhum arquivo foi gravado.");
    }

    // The form's part: shows the form of a module opened by Ctrl+Enter, and
    // presses a button of a shown module's form by its name. Headless no form
    // is shown.
    std::function<void(TnDataModule& dm)> OnMostrarModulo;
    std::function<void(TnDataModule& dm, const QString& botao)> OnClicarBotao;

    TnClientDataSet* FClientDataSet = nullptr;
    std::unique_ptr<TnExtratoPessoa> FExtrato;
    QDate FDataInicial, FDataFinal;
    int FCodigoEscrit = 0;
    QString FCodigoPessoa;
    Decimal FSaldoAnterior;

protected:
    // CarregarObjetos: the statement entity for the parameters read.
    virtual std::unique_ptr<TnExtratoPessoa> CriarExtrato() const = 0;

private:
    void inserirLinha(TnClientDataSet& itens, bool cabecalho);
    std::unique_ptr<TnClientDataSet> m_dados;
};

// The form's part (nDovraDPConsultaExtrato_ui.cpp): the grid on the page
// "Extrato", header rows in bold on money green with their text drawn across
// the date, history, document and debit columns, Ctrl+Enter, and the report
// button.
inline const TnGancho<void(TnDovraDPConsultaExtrato& dp, TnFormProcesso* form)>
    GanchoFormExtrato{"TnDovraDPConsultaExtrato", "ConfigurarForm"};
