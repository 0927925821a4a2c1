#pragma once
// The negotiation of a client's open titles: the user picks among the
// client's open titles (own receivable instalments, rental titles and
// untitled rent receipts, sales commissions) those to renegotiate, sets
// fine, interest and discount per title in the title dialog, turns their
// sum into new receivable instalments in the instalment dialog and saves;
// the negotiation entity (TnNegociacao) writes everything. A stored
// negotiation is shown read-only; it can be deleted and its boletos
// printed. The screen itself writes nothing to the database.
#include "core/nGanchos.h"
#include "core/Decimal.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <QMap>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnNegociacao;

inline const QString nDovraSClienteNaoLocalizado = QStringLiteral("Cliente não localizado!");
inline const QString nDovraSNegociacaoJaCalculada = QStringLiteral(
    "Existe uma negociação já calculada. Alterando a seleção de origem os registros de destinos serão removidos. "
    "Desejas confirmar a operação ?");
inline const QString nDovraSImprimirBoletos = QStringLiteral("Desejas imprimir os boletos ?");
inline const QString nDovraSRemoverNegociacao = QStringLiteral("Deseja remover a negociação ?");
inline const QString nDovraSNegociacaoSemAlteracao = QStringLiteral("Nenhuma alteração na negociação a gravar.");

// The grids of the page "Lançamentos".
enum TGradeNegociacao : int { gnOrigem = 1, gnDestino = 2 };

class TnDovraDPNegociacao : public TnDMPowerParam {
public:
    TnDovraDPNegociacao();
    ~TnDovraDPNegociacao() override;

    // A tool button of the form; its state lives here so that it can be
    // read without a form.
    struct TBotao {
        QString Nome;
        QString Caption;   // also the hint
        int Imagem = -1;
        QString Atalho;
        bool Enabled = false;
        std::function<void()> Acao;
    };
    const std::vector<TBotao>& Botoes() const { return m_botoes; }
    TBotao* Botao(const QString& nome);

    // ---- hooks
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // Its run loads the titles and plans the negotiation in memory; the
    // negotiation is stored by its own button.
    bool SomenteConsulta() const override { return true; }
    // Save: offered while the Save mark is set.
    void actGravarExecute() override;
    // Cancel: a new negotiation loses its picks and instalments.
    void actCancelarExecute();

    // ---- the four commands
    void ExcluirNegociacao();
    void Detalhamento();
    void Negociar();
    void Boletos();
    // Picks or drops the current origin (double click, Ctrl+Enter).
    void MarcarOrigem();
    // The page control shows another page.
    void doPageControlChange();

    // ---- state the form shows
    TnClientDataSet* CdsOrigem() const { return m_cdsOrigem.get(); }
    TnClientDataSet* CdsDestino() const { return m_cdsDestino.get(); }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    // Sums of VALORTOTAL over the negotiation's origins and destinations.
    Decimal TotalOrigem() const;
    Decimal TotalDestino() const;
    const QString& TextoTotalOrigem() const { return m_textoTotalOrigem; }
    const QString& TextoTotalDestino() const { return m_textoTotalDestino; }
    const QString& LabelPessoaOrigem() const { return m_labelOrigem; }
    const QString& LabelPessoaDestino() const { return m_labelDestino; }
    const QString& LabelRodape() const { return m_labelRodape; }
    // The Save mark: Save is enabled while it is set.
    bool TemAlteracao() const { return m_temAlteracao; }
    int CodigoEscrit() const { return FCODIGOESCRIT; }
    int CodigoAcerto() const { return FCodigoAcerto; }
    int CodigoPessoaFinOrigem() const { return FCODIGOPESSOAFINOrigem; }
    // The form re-reads buttons, labels, totals and the Save mark.
    std::function<void()> OnTelaAlterada;
    // The form shows the parameters' page and focuses a parameter.
    std::function<void(const QString& parametro)> OnFocarParametro;
    // The form focuses a grid (gnOrigem, gnDestino).
    std::function<void(int grade)> OnFocarGrade;

    // The boletos of a negotiation go out through the graphic boleto
    // report; its printout installs itself here (report name, parameters).
    using TnImprimirRelatorio = std::function<void(const QString& relatorio, const QMap<QString, QString>& parametros)>;
    static TnImprimirRelatorio SetImprimirRelatorio(TnImprimirRelatorio f);

    // The boleto codes of the negotiation's receivable, joined by ';'.
    QString GetListaBoleto() const;

private:
    void criarBotoes();
    void criarDataSets();
    void telaAlterada();
    void CarregarParametros();
    void CarregarCds();
    void CarregarCdsOrigem(TnClientDataSet& titulos);
    void CarregarCdsOrigemInserir(TnClientDataSet& titulos, int hashCode);
    void CarregarCdsDestinos();
    void CarregarNegociacao();
    void CarregarParcelas();
    void MarcarTituloANegociar();
    void AtribuirTituloAtual();
    void AdicionarOrigem();
    void RemoverOrigem();
    void NegociarTitulo();
    void CancelarNegociacao();
    void RecalcularTotais();
    void PassarOrigemReadOnly(bool somenteLeitura);
    void ExibirInformacoesRodape();
    void ProcurarDadosNegociacao(TnParamItem& p);
    void DoParamChange(TnParamItem& p);
    void listarMensagens();
    void esvaziar(TnClientDataSet& c);
    QString rotuloPessoa(int pessoa) const;
    QString descricaoConta(int conta);

    int FCODIGOESCRIT = 0;
    QString FCODIGOPESSOAFIN;
    int FCodigoAcerto = 0;
    QDate FDataOper;
    int FCODIGOPESSOAFINOrigem = 0;
    TnNegociacao* FNegociacao = nullptr;
    std::unique_ptr<TnClientDataSet> m_cdsOrigem, m_cdsDestino;
    std::vector<TBotao> m_botoes;
    QString m_textoTotalOrigem = QStringLiteral("0,00");
    QString m_textoTotalDestino = QStringLiteral("0,00");
    QString m_labelOrigem, m_labelDestino, m_labelRodape;
    bool m_temAlteracao = false;
    QMap<int, QString> m_descricoesConta;
};

// The form's part: tool buttons, Cancel action, the page "Lançamentos"
// with its grids, labels and totals (nDovraDPNegociacao_ui.cpp).
inline const TnGancho<void(TnDovraDPNegociacao& dp, TnFormProcesso* form)>
    GanchoFormNegociacao{"TnDovraDPNegociacao", "ConfigurarForm"};
