#pragma once
// The remittance data module: an in-memory data set of remittance records
// (one row per receivable sent, or per line of a bank return), the posting
// of a return's rows as receipts, and a message queue the layouts empty
// into the remittance engine.
#include "registration/nDMClientDataSet.h"
#include "remessa/nRemessaDados.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TnComandoGuardado;

// Fields of the remittance data set (the form resource's "Fields") that the
// return posting and its report read by name.
namespace campos::Remessa {
inline const QString TipoInscr        = QStringLiteral("TipoInscr");
inline const QString CodigoEscrit     = QStringLiteral("CodigoEscrit");
inline const QString NumeroDctoCR     = QStringLiteral("NumeroDctoCR");
inline const QString DataEmissaoCR    = QStringLiteral("DataEmissaoCR");
inline const QString ValorCR          = QStringLiteral("ValorCR");
inline const QString TaxaMultaConta   = QStringLiteral("TaxaMultaConta");
inline const QString TaxaJuroConta    = QStringLiteral("TaxaJuroConta");
inline const QString DescontoConta    = QStringLiteral("DescontoConta");
inline const QString TarifaBancaria   = QStringLiteral("TarifaBancaria");
inline const QString CodigoCaixaConta = QStringLiteral("CodigoCaixaConta");
inline const QString RazaoSocialCliente = QStringLiteral("RazaoSocialCliente");
inline const QString NossoNumero      = QStringLiteral("NossoNumero");
inline const QString DataVctoCR       = QStringLiteral("DataVctoCR");
} // namespace campos::Remessa

class TTarvoDMRemessa : public TnDMClientDataSet {
public:
    // Return-row statuses (TipoInscr); 6: the line's our-number is held by
    // several open receivables, none of which is paid.
    enum {
        stPostar = 0,
        stNaoAberta = 1,
        stRecebimentoExiste = 2,
        stNaoPostar = 3,
        stChaveExiste = 4,
        stErroGravar = 5,
        stVariasAbertas = 6
    };
    // Rows of these statuses are never posted.
    static bool StatusNaoPosta(int status) { return status == stNaoPostar || status == stVariasAbertas; }

    TTarvoDMRemessa();
    ~TTarvoDMRemessa() override;
    int PegarTipoObjeto() override { return 1; }
    void DataModuleCreate() override;
    // The rows live in memory only: nothing to read again, no table watched.
    void Refresh() override {}
    QSet<QString> TabelasObservadas() override { return {}; }

    // The rows of the last return read, as they were posted: a return is
    // posted a chunk at a time and leaves its rows here, not in the data set.
    TnListagemRemessa& Listagem() { return m_listagem; }

    // Posts rows as receipts, in one transaction: rows of status 3 and 6 are
    // passed over; the others are checked (existing receipt, open receivable,
    // cash plan) and appended to the receipt module, whose updates are
    // applied once. The rows' statuses (TipoInscr), the queue and
    // ErrosInserirRecebimento are its output. An unexpected error rolls back
    // every receipt of the call and is raised. A row's CodigoCaixaConta of 0
    // leaves the receipt without cash account.
    // A row of a bank line the reading decided (TnRegistroRemessa::Decidida)
    // posts when its status is still 0 and its receivable is open or partly
    // received now (a fee-only line: the receivable is there); its line is
    // stored beside its receipt (LINHARETORNO), in the same transaction.
    // Any other row is a bank event of its own: it is taken as posted before
    // only when a receipt of an earlier reading has its document, date and
    // value (each such receipt answers for one row), never by a receipt of
    // the same reading; a receivable is open to it when it was open or
    // partly received before the reading. A call outside a reading begun by
    // IniciarLeitura is a reading of its own.
    void InserirCtRecebida(std::vector<TnRegistroRemessa>& linhas);
    // The same for the rows of the data set (a reading of its own).
    void InserirCtRecebida();

    // ---- one reading of a return, posted in several calls
    // From IniciarLeitura to EncerrarLeitura the calls of InserirCtRecebida
    // are one reading: the receipts they add are never taken for an earlier
    // posting of a later row, and a receivable keeps the status it had when
    // the reading first met it.
    void IniciarLeitura();
    void EncerrarLeitura();
    // A receipt of a receivable: its sequence, date and amounts, what it
    // took of the receivable (value plus discount), and the bank line it was
    // posted from: Linha (LinhaBanco.Ordem above 0) when the line was
    // stored; DeRetornoAnterior: a return read before the lines were kept
    // posted it (its line unknown but for the our-number its title had then,
    // Linha.NossoNumero, when the update kept it; a receipt of origin 3 with
    // no line kept is one too). Neither: entered by hand or at the counter,
    // never taken for a bank line. A receipt of such a return is recognised
    // by its date and value, and by what the bank sent (see the return's
    // posting). Caixa: the cash account credited (0: none); Gravado: the day
    // it was written.
    struct TnRecebimentoAnterior {
        qint64 Seq = 0;
        QDate Data;
        Decimal Valor, Juro, Multa, Desconto, Tarifa, Baixado;
        bool DeRetornoAnterior = false;
        TnRegistroRemessa::TnLinhaBanco Linha;
        int Caixa = 0;
        QDate Gravado;
    };
    // A receivable as it stands.
    struct TnSituacaoTitulo {
        bool Existe = false;
        Decimal Valor;
        std::vector<TnRecebimentoAnterior> Recebimentos;  // by sequence
    };
    // The receivables (office, document) locked, inside the caller's
    // transaction, and read with every receipt stored (those of the
    // reading's earlier calls too) and their bank lines.
    QHash<QPair<int, QString>, TnSituacaoTitulo> LerTitulosRetorno(const QList<QPair<int, QString>>& titulos);

    // ---- message queue
    void SetMensagem(const QString& texto) { FMensagem << texto; }
    bool ProximaMsg() const { return FPosArrayMsg < FMensagem.size(); }
    QString GetMensagem() { return ProximaMsg() ? FMensagem.at(FPosArrayMsg++).trimmed() : QString(); }
    void LimparMensagens() { FMensagem.clear(); FPosArrayMsg = 0; }

    // True when `texto` equals one element of `lista` (exact comparison).
    static bool TextoEmLista(const QString& texto, const QStringList& lista);

    QStringList ErrosInserirRecebimento;

    static QString MsgSemPlano()
    {
        return QStringLiteral("A Conta Receber com Escritório = %s e Documento = %s, não possui Plano Despesa/Receita informado!");
    }
    // What to do about it: the document, the field and the window.
    static QString MsgInformarPlano()
    {
        return QStringLiteral(" Informe o campo \"Plano Caixa\" do documento %s na janela \"Contas a Receber\" "
                              "(Movimentos > Financeiro) e leia o arquivo de retorno de novo.");
    }

    // The state of a reading (the posting's own).
    struct TnLeitura;

private:
    std::unique_ptr<TnLeitura> m_leitura;
    // Stores the bank line of a receipt (one statement kept prepared).
    void GravarLinhaBanco(const TnRegistroRemessa& r, qint64 seq);
    std::unique_ptr<TnComandoGuardado> m_gravarLinha;
    bool m_leituraAberta = false;
    TnListagemRemessa m_listagem;
    QStringList FMensagem;
    int FPosArrayMsg = 0;
};
