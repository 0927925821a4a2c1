#pragma once
// Financial configuration of an office (DOVRACFGFINANCEIRO, one row per
// office): the date the cash control starts, the accounting regime, the
// cost-centre switches, the accounts and histories of the interest, fines,
// discounts and fees of receipts and payments, and the histories of
// receipts, payments and movements. Moving the start date of a stored row
// later moves the office's opening balances (cash entries of origin 9) to
// the day before the new date, inside the row's own save.
#include "core/nGanchos.h"
#include "registration/nDMClientDataSet.h"
#include <memory>
#include <optional>

class TnSujeitoCfgFinanceiro;

inline const QString nDovraSLancamentosAnteriores =
    QStringLiteral("Existem lançamentos anteriores a nova data, favor excluir os mesmos ou informar outra data.");
inline const QString nDovraSConfirmaImplantacao = QStringLiteral(
    "Existem contas com implantação de saldos, a data da implantação será modificada. Confirma alteração?");
class TnDovraDMDovraCfgFinanceiro;
// The visual part: tag menus and history hints on the complement editors.
inline const TnGancho<void(TnDovraDMDovraCfgFinanceiro& dm, TnFormRegistro* form)>
    GanchoControlesHistorico{"TnDovraDMDovraCfgFinanceiro", "ConfigurarControlesHistorico"};

inline const QString nDovraSImplantacaoAtualizada = QStringLiteral("Data da implantação de saldo atualizada com sucesso.");

// A history-complement editor bound to its history column: the tags it
// offers to insert, and the history text it shows beside the complement.
struct TnControleHistorico {
    QString CampoComplemento;
    QString CampoHistorico;
    QStringList Tags;        // "caption [TAG]"
    QString Historio;        // given at configuration when the complement was filled
};

class TnDovraDMDovraCfgFinanceiro : public TnDMClientDataSet {
public:
    TnDovraDMDovraCfgFinanceiro();
    ~TnDovraDMDovraCfgFinanceiro() override;

    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    QString PegarVerificaSelecao() override;
    // The caption of its menu entry in the program's edition ("Gerais da
    // Empresa" in edition 2).
    static QString CaptionMenu();
    int PegarTipoObjeto() override { return 1; }
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT"); }
    void ValidarDado() override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

    // The complement editors bound in DepoisConfigurar: payments always,
    // receipts in editions other than 0.
    const QList<TnControleHistorico>& ControlesHistorico() const { return m_controlesHistorico; }
    // The get-history event of a complement's editor: the description of its
    // history column (empty when that column is empty or unknown).
    QString HistoricoDoControle(const QString& campoComplemento) const;
    // The "[TAG]" part of a tag's caption.
    static QString TextoTag(const QString& tag);

    // Text of a history column's code: its lookup description, else
    // DOVRAHISTORICO's; empty when the column is empty.
    QString DescricaoHistorico(const QString& campo) const;
    // The text that blocks the move when currency accounts holding opening
    // balances lack a quotation on `data`; empty when none lacks one.
    static QString MsgSemCotacao(int escrit, const QDate& data);

private:
    void validarAnalitica(const QString& campo);
    void validarDataInicial();
    void anunciar();
    int FCodigoEscrit = 0;
    QList<TnControleHistorico> m_controlesHistorico;
    std::unique_ptr<TnSujeitoCfgFinanceiro> FSujeitoCfgFinanceiro;
    // The opening-balance move the user confirmed, done when the row is saved.
    struct TMovimentoImplantacao {
        int Escrit = 0;
        QDate Data;   // the day before the new start date
    };
    std::optional<TMovimentoImplantacao> m_mover;
    bool m_moveuImplantacao = false;
};
