#pragma once
// Cost-centre apportionment of one account line of the transaction being
// posted ("Transação - Rateio de Centros de Custo"): the line's shares, one
// row each, over analytic centres the line's account allows, not repeated,
// above 0 and adding up to the line's value at most. The rows are the line's
// shares (TRateioCentroCusto, keyed by their hash code): posting a row
// changes its share (also its centre), deleting it removes the share. It
// writes nothing to the database.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "transacoes/Transacao.h"
#include <memory>

// Fields of the apportionment grid's data set (made in DataModuleCreate).
namespace campos::nDovraDPTransacaoRateioCentroCusto {
inline const QString CODIGOCENTROCUSTO = QStringLiteral("CODIGOCENTROCUSTO");
} // namespace campos::nDovraDPTransacaoRateioCentroCusto

class TListaCds;
class TnClientDataSet;

inline const QString nDovraSRemoverRateioCC = QStringLiteral("Deseja remover o rateio de centro de custo?");
inline const QString nDovraSCentroNaoPermitido = QStringLiteral("O centro de custo %1 não é permitido para a conta %2.");
inline const QString nDovraSSemCentrosCadastrados =
    QStringLiteral("Nenhum centro de custo cadastrado. Cadastre os centros em %1 para ratear a conta; sem centros de custo, "
                   "responda Não em \"Utiliza Centro de Custo\" (Configurações > Configuração Escritório - Novo).");
inline const QString nDovraSSemContaRateio = QStringLiteral("Selecione uma conta da transação para ratear.");
// A refused row of the split, named: its number and, when it has one, its
// centre.
inline const QString nDovraSRateioLinha = QStringLiteral("Rateio da linha %1: %2");
inline const QString nDovraSRateioLinhaCentro = QStringLiteral("Rateio da linha %1 (centro de custo %2): %3");

class TnDovraDPTransacaoRateioCentroCusto : public TnDMPowerParam {
public:
    TnDovraDPTransacaoRateioCentroCusto();
    ~TnDovraDPTransacaoRateioCentroCusto() override;

    // Kind of the line: 1 origin, 2 destination, 3 computed origin.
    int FTipoChamada = 1;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Saves the row being edited and closes; a new row left without a
    // centre (the one proposed after the last) is dropped, not refused.
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // The shares are the transaction's, stored when it is saved: a run is
    // never told that it changed nothing.
    bool SomenteConsulta() const override { return true; }
    void AoFecharForm() override;

    // The rows: CODIGOCENTROCUSTO, DESCRCENTROCUSTO, PERCENTUALRATEIO,
    // VALORRATEIO, HASHCODE.
    TnClientDataSet* Rateios() const { return m_cds.get(); }
    // The line being split (TTransacao::ContaCurrent when it was opened).
    TConta* Conta() const { return m_conta; }
    // Sum of the apportioned values; for a billing receipt over every line
    // built from the same unified line.
    Decimal FSomaTotal;
    void CalcularTotal();

    // The user left the centre code of a new row: a repeated code or a
    // synthetic or forbidden centre is refused; an unknown one opens the
    // lookup.
    void SairCentroCusto();
    // The centre lookup over the allowed centres (the consult view); the
    // chosen centre goes into the row.
    void PesquisarCentroCusto();
    // Delete key: asks, then deletes the current row.
    void RemoverRateio();
    // Enter or Tab on the last column: posts and moves on (next row or a
    // new one).
    void Avancar();
    // Posts the row being edited; a refusal names the row (its number and
    // centre) and the field it concerns.
    void GravarLinha();

    // Centres allowed for `codigoConta`: the restrictions of the account or,
    // when it has none, of its nearest ancestor (by classification) that
    // has some; a synthetic centre there allows the centres below it. Empty:
    // every analytic centre.
    static QList<qint64> CentrosPermitidos(int codigoConta);

    // Called by the form to show the total (footer).
    std::function<void(const QString&)> OnTotal;

private:
    void aoNovo(TnClientDataSet& ds);
    void antesGravar(TnClientDataSet& ds);
    void antesExcluir(TnClientDataSet& ds);
    void carregarLinhas();
    void validarCentro(qint64 codigo, int hashProprio);
    TTransacao* FTransacao = nullptr;
    TListaCds* FListaCds = nullptr;
    TConta* m_conta = nullptr;
    std::unique_ptr<TnClientDataSet> m_cds;
    QList<qint64> m_permitidos;
    bool m_carregando = false;
    // The row's percentage is being written from its value (not typed).
    bool m_calculandoPercentual = false;
};

// The form's part: the grid's keys and buttons (nDovraDPTransacaoRateioCentroCusto_ui.cpp).
inline const TnGancho<void(TnDovraDPTransacaoRateioCentroCusto& dp, TnFormProcesso* form)>
    GanchoFormRateioCentroCusto{"TnDovraDPTransacaoRateioCentroCusto", "ConfigurarForm"};
