/*
 * Cancels or deletes the service invoices of one office and series, in the local database and, for
 * operation 3, also through the electronic invoice service of the office's system. Executar drives
 * it: it reads the parameters, validates, asks for confirmation, then selects the invoices under
 * lock and queues their SQL in FBlockCommand. AplicarComandos runs that queue inside the
 * transaction, and after the commit PassoNFSe talks to the service about the invoices collected in
 * m_processadas. Systems that cancel through the lot generation are the exception: their queue is
 * held back and applied in PassoNFSe once the exchange has raised no error. Validation also
 * creates the canceller object that PassoNFSe uses, so it cannot be skipped or moved after it.
 */
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/nWsdlServico.h"
#include "transacoes/Transacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nErroBanco.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <set>

// Registers the class by name at program start.
N_REGISTRAR_CLASSE(TTarvoDPCancelarExcluirNotaFiscal);

namespace {

// Default way to remove a cash transaction: the record is cleared, its two key fields are set and
// it is deleted by them. The outcome is read from OperacaoSucesso, so a refusal comes back as
// false and not as an exception.
bool removerTransacaoPadrao(int escrit, int acerto)
{
    TTransacao t;
    t.Clear();
    t.CodigoEscrit = escrit;
    t.CodigoTransacao = acerto;
    t.Deletar();
    return t.OperacaoSucesso;
}

// Holds the one remover shared by all instances of the process. It is a local static, so it exists
// from the first call on, whatever the initialisation order of other units, and the reference lets
// SetRemovedorTransacao replace it.
TTarvoDPCancelarExcluirNotaFiscal::TnRemovedorTransacao& removedorTransacao()
{
    static TTarvoDPCancelarExcluirNotaFiscal::TnRemovedorTransacao f = removerTransacaoPadrao;
    return f;
}

// The routine of the system's notes.
TnRotinaCancelamentoNfse rotinaDe(int sistema) { return TnSistemasNfse::Sistema(sistema).RotinaCancelamento; }

// A routine of the process's own (neither the factory's canceller nor the
// lot generation).
bool temRotinaPropria(int sistema)
{
    // Both excluded values need an object created by the factory; the remaining routines are
    // member functions found through the table in PassoNFSe.
    const TnRotinaCancelamentoNfse r = rotinaDe(sistema);
    return r != TnRotinaCancelamentoNfse::Cancelador && r != TnRotinaCancelamentoNfse::PelaGeracao;
}


// The padded series is for display and for the service records. Code that uses it as a database
// key has to trim it first, as AtualizarComplementosRPSCancelados does.
QString serieFormatada(const QString& serie) { return PreencherEsquerda(serie, 5, u' '); }
// Number 42 becomes "000042", and a number of more than six digits is kept whole. Converting the
// text back with toInt gives 42 again, which ExcluirServicoFixoFaturado relies on.
QString numeroFormatado(int numero) { return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')); }

// "%d Nota Fiscal …" / "%d Notas Fiscais …" with the entries under it.
void msgLista(TnMsgTree& tree, TnTipoMensagem tipo, const QString& texto, const QStringList& entradas)
{
    // The node is taken by reference so that the entries are attached to the stored message and
    // not to a copy.
    TnMensagem& no = tree.Add(tipo, texto);
    for (const QString& e : entradas) TnMsgTree::AddFilho(no, ntMsgInformacao, e);
}

// One row of the selection. The fields from NfseNumero on are filled only for operation 3, and a
// CodigoProtocolo of 0 stands for an invoice without a protocol.
struct TnNotaSelecionada {
    QString Serie;
    int Numero = 0;
    qint64 CodigoProtocolo = 0;
    int SeqItemPro = 0;
    QString NfseNumero, CodigoVerif, CodigoRais, Protocolo;
    int NumeroLote = 0;
};

} // namespace

bool TTarvoDPCancelarExcluirNotaFiscal::EhSistemaCancelamentoAbrasf(int sistema)
{
    return rotinaDe(sistema) == TnRotinaCancelamentoNfse::Abrasf;
}

// The auxiliary XML document is owned here and lent as a raw pointer to the generic canceller, so
// it has to outlive that canceller.
TTarvoDPCancelarExcluirNotaFiscal::TTarvoDPCancelarExcluirNotaFiscal() : nXMLDocAux(std::make_unique<TnXMLDocument>()) {}

TTarvoDPCancelarExcluirNotaFiscal::~TTarvoDPCancelarExcluirNotaFiscal()
{
    // Executar already destroys this object and nulls the pointer at the end of a run. This covers
    // one created by calling EhSistemaNFSeHabilitadoParaCancelamento outside a run.
    if (FCancelarNotaNacional) DestruirDMDefinitivo(FCancelarNotaNacional);
}

void TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao(TnRemovedorTransacao f)
{
    // An empty function restores the default, so the slot is never left empty and
    // ExcluirTransacaoNota can call it without a test. The change affects the whole process, not
    // one instance.
    removedorTransacao() = f ? std::move(f) : TnRemovedorTransacao(removerTransacaoPadrao);
}

QString TTarvoDPCancelarExcluirNotaFiscal::TarvoSConsequenciasCancelamentoExclusao()
{
    return QStringLiteral("As notas fiscais selecionadas serão canceladas ou excluídas com seus itens, impostos, contas a "
                          "receber, lançamentos contábeis, serviços fixos faturados e transações de caixa vinculadas. "
                          "Esta operação não poderá ser desfeita. Deseja continuar?");
}

void TTarvoDPCancelarExcluirNotaFiscal::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
    // The handler is called once by hand so that the return path field matches the initial
    // operation before the user changes anything.
    npqPowerParamParamChange(Param(QStringLiteral("pOperacao")));
}

// Receives changes of whichever parameter and reacts only to pOperacao, compared without regard to
// case. The return path is enabled and required together, for operation 3 alone, so it cannot be
// required while it is disabled.
void TTarvoDPCancelarExcluirNotaFiscal::npqPowerParamParamChange(TnParamItem& AParam)
{
    if (AParam.Nome.compare(QStringLiteral("pOperacao"), Qt::CaseInsensitive) != 0) return;
    const bool nfse = AParam.GetAsString().trimmed() == QStringLiteral("3");
    npqPowerParam.EdEnabledField(QStringLiteral("pPathRetornoNFSe"), nfse);
    npqPowerParam.EdRequiredField(QStringLiteral("pPathRetornoNFSe"), nfse);
}

void TTarvoDPCancelarExcluirNotaFiscal::Progresso(const QString& caption) { ConfigurarProgressoParcial(1, caption); }

void TTarvoDPCancelarExcluirNotaFiscal::adicionar(const QString& sql, const QVariantList& valores)
{
    // Nothing reaches the database here. The values are kept beside the text, in the order of its
    // question marks, until AplicarComandos binds them by position.
    FBlockCommand.push_back({sql, valores});
}

// ------------------------------------------------------------------ reading

void TTarvoDPCancelarExcluirNotaFiscal::LerParametros()
{
    // Text that is not a number becomes 0 instead of raising an error; the same holds for the
    // operation below.
    FCodigoEscrit = VarToIntDef(Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), 0);
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FSerieNS = Param(QStringLiteral("pSerieNS")).GetAsString().trimmed();
    FNumeroNS = Param(QStringLiteral("pNumeroNS")).GetAsString();
    FCodigoCliente = Param(QStringLiteral("pCodigoCliente")).GetAsString().trimmed();
    const QString pasta = Param(QStringLiteral("pPathRetornoNFSe")).GetAsString();
    // A blank path falls back to the Temp folder under the application's own folder; otherwise the
    // text is used as typed, without trimming.
    FParPathRetornoNFSe = pasta.trimmed().isEmpty()
                              ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Temp/"))
                              : pasta;
    FOperacao = VarToIntDef(Param(QStringLiteral("pOperacao")).GetAsString().trimmed(), 0);
    // Operation 1 sets only FCancelarNota, operation 3 sets both flags, and operation 2 sets
    // neither and deletes.
    FCancelarNFSE = FOperacao == 3;
    FCancelarNota = FOperacao == 1 || FOperacao == 3;
    // The NFS-e state is reset before the test, so a second run of the same instance with another
    // operation does not see the system, configuration or error of the previous one.
    FSistemaNFSe = 0;
    FCfgNFse = TCfgNfse();
    FErroCfgNFse.clear();
    if (FCancelarNFSE) {
        FSistemaNFSe = TnUtilNFSE::PegarSistemaNFSeEscritorio(FCodigoEscrit);
        // An office without configuration is told so when a client needs it.
        try {
            FCfgNFse = TnUtilNFSE::PegarCfgNfsePorEscrit(FCodigoEscrit);
        } catch (const EnException& e) {
            FErroCfgNFse = e.Message();
        }
    }
}

bool TTarvoDPCancelarExcluirNotaFiscal::NotaPossuiComplemento()
{
    bool ok = false;
    const int numero = FNumeroNS.trimmed().toInt(&ok);
    // The complement counts only when it already carries an NFS-e number. Number text that is not
    // one whole number, such as a list, fails the conversion and is looked up as number 0.
    return PegarQtdRegistro(QStringLiteral("SERVICONOTACOMPLEM"),
                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ? and NFSENUMERO is not null"),
                                       {FCodigoEscrit, FSerieNS, ok ? numero : 0}))
           > 0;
}

// Answers whether the system can be cancelled and, as a side effect, prepares the object that will
// do it. FCancelarNotaNacional or FCancelarGenerico is filled here and read again in PassoNFSe;
// systems with a routine of their own leave both untouched.
bool TTarvoDPCancelarExcluirNotaFiscal::EhSistemaNFSeHabilitadoParaCancelamento(int ASistemaNFSe)
{
    if (temRotinaPropria(ASistemaNFSe)) return true;
    if (rotinaDe(ASistemaNFSe) == TnRotinaCancelamentoNfse::PelaGeracao) {
        // An object left from an earlier call is destroyed first, because the assignment below
        // would lose the only pointer to it.
        if (FCancelarNotaNacional) DestruirDMDefinitivo(FCancelarNotaNacional);
        FCancelarNotaNacional = TnNfseFactory::CriarDPGerarLote(ASistemaNFSe, false);
        return FCancelarNotaNacional != nullptr;
    }
    // The canceller works on nXMLDocAux, which stays owned by this class. A null result means the
    // factory has no canceller for the system, and the operation is refused.
    FCancelarGenerico = TnNfseFactory::PegarClasseCancelarNfse(ASistemaNFSe, FCodigoEscrit,
                                                              Param(QStringLiteral("pPathRetornoNFSe")).GetAsString(),
                                                              nXMLDocAux.get());
    return FCancelarGenerico != nullptr;
}

// Must run after LerParametros, whose flags and system it reads. Executar checks no result, so a
// refusal stops the run only through Abort or the exception.
void TTarvoDPCancelarExcluirNotaFiscal::ValidarOperacao()
{
    if (!FCancelarNFSE) return;
    if (!EhSistemaNFSeHabilitadoParaCancelamento(FSistemaNFSe)) {
        Msg(ntMsgErro, SnOperacaoNaoDisponivelNFSe);
        Abort();
    }
    // For these systems the cancellation depends on data stored in the complement, so one invoice
    // number is demanded first; without it NotaPossuiComplemento would search for number 0.
    if (TnSistemasNfse::Sistema(FSistemaNFSe).CancelaNotaComComplemento) {
        if (FNumeroNS.trimmed().isEmpty())
            throw EnParam(QStringLiteral("pNumeroNS"), QStringLiteral("Informe o número da nota fiscal!"));
        if (!NotaPossuiComplemento()) {
            Msg(ntMsgAviso, QStringLiteral("A nota ") + FNumeroNS + QStringLiteral(" série ") + FSerieNS
                                + QStringLiteral(" não possui complemento, favor acessar o menu Arquivos \\ Consultar Lote de RPS e "
                                                 "realize a consulta da NFS-e para carregamento dos dados."));
            Abort();
        }
    }
}

void TTarvoDPCancelarExcluirNotaFiscal::ConfirmarOperacao()
{
    if (ModoTeste) return;
    // The answer is the index of the button in the list: 0 is "Sim", and whatever else comes back,
    // closing the dialog included, ends the run.
    if (nMessageDlg(TarvoSConsequenciasCancelamentoExclusao(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
        Abort();
}

namespace {
// The fixed conditions of both selections and the two filters.
TnCondicao condicaoSelecao(int escrit, const QString& serie, const QDate& ini, const QDate& fim, const QString& numeros,
                           const QString& clientes)
{
    // The text expects SERVICONOTA under the alias sn, and both dates belong to the period. Values
    // are positional, so a condition added to Sql needs its values appended in the same order.
    TnCondicao c(QStringLiteral("sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.DATAEMISSAONS between ? and ?"),
                 {escrit, serie, ini, fim});
    // The filter text is joined without a connector, so FilterInterval has to bring its own
    // leading "and". An empty filter adds nothing and leaves the whole series and period selected.
    if (!numeros.isEmpty()) {
        const TnCondicao n = FilterInterval(QStringLiteral("sn.NUMERONS"), numeros.trimmed(), true);
        c.Sql += n.Sql;
        c.Valores << n.Valores;
    }
    if (!clientes.isEmpty()) {
        const TnCondicao n = FilterInterval(QStringLiteral("sn.CODIGOCLIENTE"), clientes, true);
        c.Sql += n.Sql;
        c.Valores << n.Valores;
    }
    return c;
}
} // namespace

void TTarvoDPCancelarExcluirNotaFiscal::ConfirmarProtocolos()
{
    // This uses the same condition as the real selection, but before the locks and before the
    // walk. The question can therefore concern invoices that the walk later refuses, for example
    // because of a receipt.
    TnCondicao c = condicaoSelecao(FCodigoEscrit, FSerieNS, FDataInicial, FDataFinal, FNumeroNS, FCodigoCliente);
    c.Sql += QStringLiteral(" and sn.CODIGOPROTOCOLO is not null");
    // With no protocolled invoice in the selection there is nothing to ask.
    if (!PegarTemRegistro(QStringLiteral("SERVICONOTA sn"), c)) return;
    if (nMessageDlg(QStringLiteral("Atenção, estes débitos já foram protocolados! Com a limpeza todos os respectivos protocolos "
                                   "serão cancelados, deseja continuar?"),
                    mtInformation, {QStringLiteral("Sim"), QStringLiteral("Não")})
        != 0) {
        Msg(ntMsgAviso, QStringLiteral("Operação cancelada pelo usuário!"));
        Abort();
    }
}

// ---------------------------------------------------------------------- run

void TTarvoDPCancelarExcluirNotaFiscal::Executar()
{
    TnDMPowerParam::Executar();
    FBlockCommand.clear();
    // The processed list is emptied at the start and not in the guard below, so it remains
    // readable after the run has ended.
    m_processadas.clear();
    m_mensagensPendentes.clear();
    // Runs on every way out: normal end, early return or exception. It is declared before the
    // transaction scope and therefore runs after it, which keeps the prepared statements alive
    // until a rollback is over.
    const auto liberar = qScopeGuard([this] {
        FCancelarGenerico.reset();
        if (FCancelarNotaNacional) DestruirDMDefinitivo(FCancelarNotaNacional);
        FCancelarNotaNacional = nullptr;
        m_cliente.reset();
        FBlockCommand.clear();
        m_preparados.clear();
    });

    // The order matters: validation needs the parameters, and both questions come before the
    // transaction opens, so no lock is held while a dialog waits for the user.
    LerParametros();
    ValidarOperacao();
    ConfirmarOperacao();
    ConfirmarProtocolos();

    // The selection, in descending order of number; a local cancellation
    // leaves out the invoices cancelled already.
    const auto selecionar = [this] {
        // The condition is built anew and the lambda is called only once the locks are held, so
        // the rows reflect what other desktops have already committed.
        const TnCondicao cond = condicaoSelecao(FCodigoEscrit, FSerieNS, FDataInicial, FDataFinal, FNumeroNS, FCodigoCliente);
        QString sql;
        if (FCancelarNFSE) {
            // The inner join leaves out invoices without a complement. Several lots may cover one
            // number, so the "not exists" keeps the latest by issue date and then by lot number:
            // if lots 7 and 9 of the same day both cover invoice 120, only lot 9 is joined and the
            // invoice appears once.
            sql = QStringLiteral(
                "select sn.SERIENS, sn.NUMERONS, sn.CODIGOPROTOCOLO, sn.SEQITEMPRO, c.NFSENUMERO, c.NFSECODIGOVERIF, "
                "m.CODIGORAIS, l.NUMEROLOTERPS, l.PROTOCOLORECEB "
                "from SERVICONOTA sn "
                "join SERVICONOTACOMPLEM c on c.CODIGOESCRIT = sn.CODIGOESCRIT and c.SERIENS = sn.SERIENS and c.NUMERONS = sn.NUMERONS "
                "left join MUNICIPIO m on m.SIGLAESTADO = c.SIGLAESTADOLOCALPREST and m.CODIGOMUNIC = c.CODIGOMUNICLOCALPREST "
                "left join LOTERPSPROTOCOLO l on l.CODIGOESCRIT = sn.CODIGOESCRIT and l.SERIERPSORIGINAL = sn.SERIENS "
                "and l.NUMERONSINICIO <= sn.NUMERONS and l.NUMERONSFIM >= sn.NUMERONS "
                "and not exists (select 1 from LOTERPSPROTOCOLO l2 where l2.CODIGOESCRIT = l.CODIGOESCRIT "
                "and l2.SERIERPSORIGINAL = l.SERIERPSORIGINAL and l2.NUMERONSINICIO <= sn.NUMERONS and l2.NUMERONSFIM >= sn.NUMERONS "
                "and (l2.DATAEMISSAO > l.DATAEMISSAO or (l2.DATAEMISSAO = l.DATAEMISSAO and l2.NUMEROLOTERPS > l.NUMEROLOTERPS))) "
                "where ");
        } else {
            sql = QStringLiteral("select sn.SERIENS, sn.NUMERONS, sn.CODIGOPROTOCOLO, sn.SEQITEMPRO from SERVICONOTA sn where ");
            // The null test is needed because in SQL a comparison of null with '1' is not true,
            // and invoices never marked would drop out of the selection.
            if (FCancelarNota) sql += QStringLiteral("(sn.CANCELADANS is null or sn.CANCELADANS <> '1') and ");
        }
        // The descending order is a rule of the deletion walk, which accepts an invoice only when
        // no higher number is left in the series.
        sql += cond.Sql + QStringLiteral(" order by sn.NUMERONS desc");
        std::vector<TnNotaSelecionada> notas;
        {
            QSqlQuery q = nDMConexao().Executar(sql, cond.Valores);
            while (q.next()) {
                // Both statements begin with the same four columns, so these positions are shared;
                // positions 4 to 8 exist only in the NFS-e statement.
                TnNotaSelecionada n;
                n.Serie = q.value(0).toString();
                n.Numero = q.value(1).toInt();
                n.CodigoProtocolo = q.value(2).toLongLong();
                n.SeqItemPro = q.value(3).toInt();
                if (FCancelarNFSE) {
                    n.NfseNumero = q.value(4).toString();
                    n.CodigoVerif = q.value(5).toString();
                    n.CodigoRais = q.value(6).isNull() ? QString() : q.value(6).toString();
                    n.NumeroLote = q.value(7).toInt();
                    n.Protocolo = q.value(8).toString();
                }
                notas.push_back(n);
            }
        }
        return notas;
    };
    const bool exclusao = FOperacao == 2;
    const bool semFiltroNumero = FNumeroNS.trimmed().isEmpty();
    // The system is fetched again because FSistemaNFSe stays 0 unless the operation is 3.
    const bool nacional =
        rotinaDe(TnUtilNFSE::PegarSistemaNFSeEscritorio(FCodigoEscrit)) == TnRotinaCancelamentoNfse::PelaGeracao;
    SetProgressoVisivel(true);

    const QString cancelada = FCancelarNota ? QStringLiteral("cancelada") : QStringLiteral("excluída");
    const QString canceladas = FCancelarNota ? QStringLiteral("canceladas") : QStringLiteral("excluídas");

    QStringList recebidas, anteriores, processadas;
    Progresso(QStringLiteral("Cancelamento da NFS-e"));
    {
        TnTransacaoScope transacao;
        // The invoices are chosen under the lock of the office's invoice
        // numbers, held to the commit: a cancellation or deletion of another
        // desktop at the same time waits, then finds them cancelled or gone.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICONOTA"), QStringLiteral("NUMERONS"), FCodigoEscrit);
        // A receipt another desktop posts meanwhile waits for this run (its
        // saver locks the receivable too), so the receipts read below stay true.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"),
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ?"), {FCodigoEscrit, FSerieNS}));
        // Selecting before the two locks would allow another desktop to cancel the same invoices
        // between the reading and the writing.
        const std::vector<TnNotaSelecionada> notas = selecionar();
        if (notas.empty()) {
            SetProgressoVisivel(false);
            Msg(ntMsgInformacao, QStringLiteral("Nenhuma Nota Fiscal foi %1!").arg(cancelada));
            // Leaves the transaction scope without a commit; nothing has been written at this
            // point.
            return;
        }
        // The last receipt of the series (deletion only).
        int ultimoRecebido = 0;
        if (exclusao) {
            QSqlQuery q = nDMConexao().Executar(
                QStringLiteral("select max(cb.NUMERODCTOCR) from CONTARECEBIDA cb join CONTARECEBER cr on cr.CODIGOESCRIT = cb.CODIGOESCRIT "
                               "and cr.NUMERODCTOCR = cb.NUMERODCTOCR where cb.CODIGOESCRIT = ? and cr.SERIENS = ?"),
                {FCodigoEscrit, FSerieNS});
            if (q.next()) {
                bool ok = false;
                // The document number starts with the series, which is cut off by its length: with
                // series "A1", "A1000250" gives 250. With no receipt, or a remainder that is not
                // numeric, the result is 0 and no invoice counts as earlier.
                const int n = q.value(0).toString().mid(FSerieNS.size()).toInt(&ok);
                ultimoRecebido = ok ? n : 0;
            }
        }
        // The lists the walk searches, loaded once.
        std::set<int> numerosSerie;
        // Numbers of the whole series are loaded, without the date and client filters, so an
        // invoice outside the selection still prevents the deletion of lower ones. With a number
        // filter the check is not made and the set stays empty.
        if (semFiltroNumero) {
            QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = ?"),
                                                {FCodigoEscrit, FSerieNS});
            while (q.next()) numerosSerie.insert(q.value(0).toInt());
        }
        // Holds the invoices with at least one receipt; these are refused for cancellation and
        // deletion alike.
        std::set<int> comRecebimento;
        {
            QSqlQuery q = nDMConexao().Executar(
                QStringLiteral("select distinct cr.NUMERONS from CONTARECEBER cr join CONTARECEBIDA cb on cb.CODIGOESCRIT = cr.CODIGOESCRIT "
                               "and cb.NUMERODCTOCR = cr.NUMERODCTOCR where cr.CODIGOESCRIT = ? and cr.SERIENS = ?"),
                {FCodigoEscrit, FSerieNS});
            while (q.next()) comRecebimento.insert(q.value(0).toInt());
        }
        // A member and not a local, because ExcluirTransacaoNota looks the settlement up by
        // invoice number. It is cleared so that entries of an earlier run do not match.
        m_acertos.clear();
        {
            QSqlQuery q = nDMConexao().Executar(
                QStringLiteral("select NUMERONS, min(CODIGOACERTO) from DOVRAACERTOCXFINSERVICONOTA where CODIGOESCRIT = ? and SERIENS = ? "
                               "group by NUMERONS"),
                {FCodigoEscrit, FSerieNS});
            while (q.next()) m_acertos[q.value(0).toInt()] = q.value(1).toInt();
        }
        // A multimap, since one invoice may have several accounting keys.
        std::multimap<int, int> chavesCtb;
        {
            QSqlQuery q = nDMConexao().Executar(
                QStringLiteral("select NUMERONS, DOVRACHAVELCTOCTB from SERVICONOTACTB where CODIGOESCRIT = ? and SERIENS = ? "
                               "order by NUMERONS, DOVRACHAVELCTOCTB"),
                {FCodigoEscrit, FSerieNS});
            while (q.next()) chavesCtb.emplace(q.value(0).toInt(), q.value(1).toInt());
        }

        std::set<int> numerosProcessados;
        // Each invoice is either skipped, put on a refusal list or has its statements queued.
        // Apart from the cash transaction, the walk itself changes nothing in the database.
        for (const TnNotaSelecionada& nota : notas) {
            const int n = nota.Numero;
            // Deletion without a number filter may only take numbers off the end of the series.
            // With 8, 9 and 10 selected and 10 the highest, 10 goes first and is erased from the
            // set, which frees 9. If 9 has a receipt it stays in the set, and 8 is skipped here
            // without entering a message list.
            if (exclusao && semFiltroNumero && numerosSerie.upper_bound(n) != numerosSerie.end()) {
                Progresso(QStringLiteral("Verificando as notas a serem excluídas..."));
                continue;
            }
            // If the last receipt is of number 250, a deletion refuses 249 and below even without
            // receipts of their own; 250 itself is caught by comRecebimento.
            const bool anterior = exclusao && n < ultimoRecebido;
            const QString entrada = serieFormatada(nota.Serie) + u' ' + numeroFormatado(n);
            if (comRecebimento.count(n) || anterior) {
                (anterior ? anteriores : recebidas) << entrada;
                continue;
            }
            // Runs at once and not through the queue. An exception from it leaves the whole run
            // uncommitted, while a plain refusal only adds a message and the invoice goes on.
            ExcluirTransacaoNota(nota.Serie, n);
            const QVariantList chave{FCodigoEscrit, nota.Serie, n};
            const QString onde = QStringLiteral(" where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?");
            // The queue is applied in this order, so the dependent rows go before the SERVICONOTA
            // row they refer to.
            adicionar(QStringLiteral("delete from SNBASEIMPDET") + onde, chave);
            // Variable services are kept and only lose their link to the invoice.
            adicionar(QStringLiteral("update SERVICOVARIAVEL set SERIENS = null, NUMERONS = null, SEQSERVNOTAITEM = null") + onde, chave);
            adicionar(QStringLiteral("delete from SERVICONOTAITEM") + onde, chave);
            adicionar(QStringLiteral("delete from SERVICONOTAIMPOSTO") + onde, chave);
            adicionar(QStringLiteral("delete from CONTARECEBER") + onde, chave);
            // On a cancellation the complement has to remain, because
            // AtualizarComplementosRPSCancelados later writes the status and the cancellation date
            // into it.
            if (!FCancelarNota) adicionar(QStringLiteral("delete from SERVICONOTACOMPLEM") + onde, chave);
            // The invoice's accounting rows.
            {
                // One question mark is built for each accounting key, with the office first among
                // the values. Keys 15 and 16 give "in (?,?)" with the values office, 15, 16, and
                // an invoice without keys queues nothing, as an empty list would be invalid SQL.
                QStringList marcas;
                QVariantList valores{FCodigoEscrit};
                for (auto [i, f] = chavesCtb.equal_range(n); i != f; ++i) {
                    marcas << QStringLiteral("?");
                    valores << i->second;
                }
                if (!marcas.isEmpty()) {
                    const QString em = QStringLiteral(" where CODIGOESCRIT = ? and DOVRACHAVELCTOCTB in (") + marcas.join(u',')
                                       + QStringLiteral(")");
                    // The same values serve the three tables, since each statement filters by
                    // office and accounting key.
                    for (const char* t : {"SERVICONOTACTB", "DOVRALCTOGER", "DOVRALCTOCTB"})
                        adicionar(QStringLiteral("delete from ") + QLatin1String(t) + em, valores);
                }
            }
            // A cancelled invoice keeps its row and its number in the series; only the mark is set
            // and the amounts and bases become zero. The deletion branch removes the row.
            if (FCancelarNota)
                adicionar(QStringLiteral("update SERVICONOTA set CANCELADANS = '1', VALORBRUTO = 0, VALORSERVICO = 0, VALORBONIF = 0, "
                                         "VALORLIQUIDO = 0, BASEIRRF = 0, BASECSLL = 0, BASEPIS = 0, BASECOFINS = 0, BASEISS = 0, "
                                         "BASEINSS = 0, VALORIRRF = 0, VALORCSLL = 0, VALORPIS = 0, VALORCOFINS = 0, VALORISS = 0, "
                                         "VALORINSS = 0, BASEISSRETIDO = 0, VALORISSRETIDO = 0, ALIQISSRETIDO = 0")
                              + onde,
                          chave);
            else
                adicionar(QStringLiteral("delete from SERVICONOTA") + onde, chave);

            // This record is what PassoNFSe sends on, so it has to carry all it needs: after a
            // deletion the row can no longer be read.
            TnNFSe r;
            r.SerieNS = serieFormatada(nota.Serie);
            r.NumeroNS = numeroFormatado(n);
            r.CodigoEscrit = FCodigoEscrit;
            if (FCancelarNFSE) {
                r.Protocolo = nota.Protocolo;
                r.NfseNumero = nota.NfseNumero;
                // This is the municipality where the service was rendered. When it is empty,
                // PassoNFSe puts the one of the office's establishment in its place.
                r.CodMunicipio = nota.CodigoRais;
                r.CodigoVerif = nota.CodigoVerif;
                r.NumeroLote = nota.NumeroLote;
            }
            m_processadas << r;
            processadas << entrada;
            numerosProcessados.insert(n);

            // A null protocol was read as 0, so only real protocols pass. A deleted invoice needs
            // no unlinking, but the protocol item is marked cancelled in both cases.
            if (nota.CodigoProtocolo > 0) {
                if (FCancelarNota)
                    adicionar(QStringLiteral("update SERVICONOTA set CODIGOPROTOCOLO = null, SEQITEMPRO = null") + onde, chave);
                adicionar(QStringLiteral("update PROTOCOLOITEM set CANCELADO = 1 where CODIGOPROTOCOLO = ? and SEQITEMPRO = ?"),
                          {nota.CodigoProtocolo, nota.SeqItemPro});
            }
            // With this number gone from the set, the next lower one can become the end of the
            // series.
            if (semFiltroNumero) numerosSerie.erase(n);
            Progresso(QStringLiteral("Carregando Nota(s) Fiscal(is)..."));
        }

        Progresso(QStringLiteral("Processando informações tabela SERVICOFIXOFATURADO"));
        // The set must not be empty here, because its first and last elements are read as the
        // bounds of the range.
        if (!numerosProcessados.empty()) {
            Progresso(QStringLiteral("Processando dados SERVICOFIXOFATURADO..."));
            // Has to come before AplicarComandos: it finds the billed services through the invoice
            // items, whose deletion is still waiting in the queue.
            ExcluirServicoFixoFaturado(*numerosProcessados.begin(), *numerosProcessados.rbegin());
            // Only the processed invoices' marks go (a refused invoice's
            // services stay billed): the rows of the range are filtered.
        }
        Progresso(QStringLiteral("Enviando ao banco de dados..."));
        // For systems that cancel through the lot generation the queue stays filled past this
        // transaction, so the local rows change only after the exchange in PassoNFSe.
        if (!(FCancelarNFSE && nacional)) AplicarComandos();
        Progresso(QStringLiteral("Aplicando atualizações..."));
        transacao.Commit();
    }
    // The messages about cash transactions are shown only now, because a rollback would have made
    // them untrue.
    for (const auto& [tipo, texto] : m_mensagensPendentes) Msg(tipo, texto);
    m_mensagensPendentes.clear();

    // Singular and plural are separate texts because the verb and the pronoun change along with
    // the noun.
    if (!recebidas.isEmpty())
        msgLista(MsgTree(), ntMsgAviso,
                 recebidas.size() == 1
                     ? QStringLiteral("%1 Nota Fiscal não %2, existe recebimento para a mesma!").arg(1).arg(cancelada)
                     : QStringLiteral("%1 Notas Fiscais não %2, existem recebimentos para as mesmas!").arg(recebidas.size()).arg(canceladas),
                 recebidas);
    if (!anteriores.isEmpty())
        msgLista(MsgTree(), ntMsgAviso,
                 anteriores.size() == 1
                     ? QStringLiteral("%1 Nota Fiscal não excluída por ser anterior a última recebida!").arg(1)
                     : QStringLiteral("%1 Notas Fiscais não excluídas por serem anteriores a última recebida!").arg(anteriores.size()),
                 anteriores);
    if (!processadas.isEmpty()) {
        msgLista(MsgTree(), ntMsgAviso,
                 processadas.size() == 1 ? QStringLiteral("%1 Nota Fiscal %2!").arg(1).arg(cancelada)
                                         : QStringLiteral("%1 Notas Fiscais %2!").arg(processadas.size()).arg(canceladas),
                 processadas);
        Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    } else {
        Msg(ntMsgInformacao, QStringLiteral("Nenhuma Nota Fiscal foi %1!").arg(cancelada));
    }
    Progresso(QStringLiteral("Cancelando NFS-e..."));
    // Runs outside the transaction, so the locks are not held during the exchange with the
    // service. The canceller objects are still alive, as the guard frees them only when Executar
    // returns.
    if (FCancelarNFSE && !m_processadas.isEmpty()) PassoNFSe();
    SetProgressoVisivel(false);
}

void TTarvoDPCancelarExcluirNotaFiscal::ExcluirTransacaoNota(const QString& serie, int numero)
{
    // The number alone is enough, because m_acertos was loaded for the office and series of this
    // run.
    Q_UNUSED(serie);
    // The lowest settlement of the invoice, from the list loaded once.
    const auto it = m_acertos.find(numero);
    const int acerto = it == m_acertos.end() ? 0 : it->second;
    // 0 stands for an invoice without a settlement, and there is nothing to remove.
    if (acerto <= 0) return;
    bool removida = false;
    // Whatever the remover throws is replaced by one message for the user. It leaves this method
    // as an exception and so stops the run before the commit.
    try {
        removida = removedorTransacao()(FCodigoEscrit, acerto);
    } catch (...) {
        throw EnException(QStringLiteral("Erro ao tentar remover transação!"));
    }
    // Success and refusal are both only noted; Executar shows them after the commit.
    if (removida)
        m_mensagensPendentes.append({ntMsgConfirmacao, QStringLiteral("A Transação Nº %1 foi removida com o cancelamento dos cheques "
                                                                      "selecionados!").arg(acerto)});
    else
        m_mensagensPendentes.append({ntMsgErro, QStringLiteral("Erro ao tentar remover a transação Nº %1").arg(acerto)});
}

// The callers bind the four named placeholders, bounds included, so the two arguments do not enter
// the text. They also read the columns by position: 0 number, 1 client, 2 issue date, 3 service, 4
// competence. A change to the column list has to be followed in both callers.
QString TTarvoDPCancelarExcluirNotaFiscal::SelectServicoFixoDeletar(const QString& ANumeroNotaInicial,
                                                                   const QString& ANumeroNotaFinal)
{
    // The competence (first day of the issue month) is compared in the
    // caller, the same way on every database: the items come with their
    // invoice's client, issue date and number. The items are found by their
    // invoice's number as a value (the unary plus): SQLite would otherwise
    // carry the range of numbers over to the items and read, for every
    // invoice, the items of the whole range.
    Q_UNUSED(ANumeroNotaInicial);
    Q_UNUSED(ANumeroNotaFinal);
    return QStringLiteral(
        "select distinct sn.NUMERONS, sn.CODIGOCLIENTE, sn.DATAEMISSAONS, i.CODIGOSERVICOESCRIT, f.COMPETENCIA "
        "from SERVICONOTA sn join SERVICONOTAITEM i on i.CODIGOESCRIT = sn.CODIGOESCRIT and i.SERIENS = sn.SERIENS "
        "and i.NUMERONS = +sn.NUMERONS "
        "join SERVICOFIXOFATURADO f on f.CODIGOESCRIT = sn.CODIGOESCRIT and f.CODIGOPESSOAFIN = sn.CODIGOCLIENTE "
        "and f.CODIGOSERVICOESCRIT = i.CODIGOSERVICOESCRIT "
        "where sn.CODIGOESCRIT = :pCodigoEscrit and sn.SERIENS = :pSerieNS "
        "and sn.NUMERONS between :pNumeroInicial and :pNumeroFinal");
}

void TTarvoDPCancelarExcluirNotaFiscal::ExcluirServicoFixoFaturado(int menor, int maior)
{
    std::set<int> processados;
    // The stored number is zero padded, and the conversion makes "000042" comparable with the 42
    // read from the query.
    for (const TnNFSe& n : m_processadas) processados.insert(n.NumeroNS.toInt());
    QSqlQuery q = nDMConexao().Executar(SelectServicoFixoDeletar(QString::number(menor), QString::number(maior)),
                                        QVariantMap{{QStringLiteral("pCodigoEscrit"), FCodigoEscrit},
                                                    {QStringLiteral("pSerieNS"), FSerieNS},
                                                    {QStringLiteral("pNumeroInicial"), menor},
                                                    {QStringLiteral("pNumeroFinal"), maior}});
    std::set<std::tuple<int, int, QDate>> feitos;
    Progresso(QStringLiteral("Excluindo dados SERVICOFIXOFATURADO..."));
    while (q.next()) {
        // The range also contains invoices that were not processed: with 10 and 12 processed and
        // 11 refused, the rows of 11 arrive here and are left alone.
        if (!processados.count(q.value(0).toInt())) continue;
        const QDate emissao = q.value(2).toDate();
        const QDate competencia = q.value(4).toDate();
        // An invoice issued on the 17th matches only the competence dated the 1st of the same
        // month; other months billed to the client for that service stay.
        if (competencia != QDate(emissao.year(), emissao.month(), 1)) continue;
        const int cliente = q.value(1).toInt(), servico = q.value(3).toInt();
        // Two invoices of one client with the same service in the same month lead to the same row,
        // so the delete is queued once.
        if (!feitos.insert({cliente, servico, competencia}).second) continue;
        Progresso(QStringLiteral("Excluíndo dados de serviço fixo faturado no período..."));
        adicionar(QStringLiteral("delete from SERVICOFIXOFATURADO where CODIGOESCRIT = ? and CODIGOPESSOAFIN = ? and "
                                 "CODIGOSERVICOESCRIT = ? and COMPETENCIA = ?"),
                  {FCodigoEscrit, cliente, servico, competencia});
    }
}

void TTarvoDPCancelarExcluirNotaFiscal::AplicarComandos()
{
    // Each text is prepared once and run with each statement's values; the
    // prepared statements live until the run's transaction has ended (a
    // failed one must outlive the rollback on PostgreSQL).
    TnDMConexao& con = nDMConexao();
    Progresso(QStringLiteral("Atualizando configuração no banco de dados..."));
    // Collects the texts that changed something, so that tables no statement touched are not
    // announced.
    QSet<QString> escritos;
    for (const TnComando& c : FBlockCommand) {
        if (c.Sql.trimmed().isEmpty()) continue;
        // An optional hook that sees each text just before it is prepared or executed.
        if (AoAplicarComando) AoAplicarComando(c.Sql);
        // Statements are found by their exact text, which is why the queued SQL carries question
        // marks and not values: many invoices then share one prepared statement.
        auto it = m_preparados.find(c.Sql);
        if (it == m_preparados.end()) {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            // The lines below count on this call not returning, as a statement that failed to
            // prepare must not be stored and run.
            if (!q.prepare(c.Sql)) nLancarErroBanco(q.lastError(), c.Sql);
            it = m_preparados.emplace(c.Sql, std::move(q)).first;
        }
        QSqlQuery& q = it->second;
        // Equal texts have equal numbers of question marks, so each run overwrites all the values
        // bound by the one before.
        for (int i = 0; i < c.Valores.size(); ++i) q.bindValue(i, TnDMConexao::ParaBind(c.Valores[i]));
        if (!q.exec()) nLancarErroBanco(q.lastError(), c.Sql);
        // Qt gives -1 when the driver cannot tell the number of rows; comparing with 0 treats that
        // case as a write.
        if (q.numRowsAffected() != 0) escritos.insert(c.Sql);
    }
    // The open registrations hear of each table written, once.
    QSet<QString> tabelas;
    // Different texts may write the same table, so the names are gathered in a set before they are
    // announced.
    for (const QString& sql : escritos) tabelas.insert(TnDMConexao::TabelaEscrita(sql));
    for (const QString& t : tabelas)
        if (!t.isEmpty()) con.RegistrarTabelaAlterada(t);
    // Emptied after success, so the same statements are not applied twice; PassoNFSe also looks at
    // whether the queue is empty.
    FBlockCommand.clear();
}

// Looks up one invoice by using its number as both bounds and returns the first billed service
// whose competence is the first day of the issue month. Without a match the fields stay at their
// defaults. Office and series come from the last LerParametros.
TnRetornoNaoExcluir TTarvoDPCancelarExcluirNotaFiscal::RetornarValorNaoExcluir(unsigned ANumeroNS)
{
    Progresso(QStringLiteral("Buscando dados serviço fixo faturado..."));
    TnRetornoNaoExcluir r;
    QSqlQuery q = nDMConexao().Executar(SelectServicoFixoDeletar(QString(), QString()),
                                        QVariantMap{{QStringLiteral("pCodigoEscrit"), FCodigoEscrit},
                                                    {QStringLiteral("pSerieNS"), FSerieNS},
                                                    {QStringLiteral("pNumeroInicial"), int(ANumeroNS)},
                                                    {QStringLiteral("pNumeroFinal"), int(ANumeroNS)}});
    while (q.next()) {
        const QDate emissao = q.value(2).toDate();
        if (q.value(4).toDate() != QDate(emissao.year(), emissao.month(), 1)) continue;
        r.CodigoPessoaFin = q.value(1).toString();
        r.CodigoServicoEscrit = q.value(3).toString();
        r.Competencia = q.value(4).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    return r;
}

// --------------------------------------------------------------- NFS-e step

QString TTarvoDPCancelarExcluirNotaFiscal::ArrumarInscrMunicipal(const QString& AInscrMunicipal, int ACodigoRaisMunic) const
{
    // This municipality keeps the hyphen: "123.456-7" becomes "123456-7". The test comes first and
    // therefore holds also when a canceller object is in use.
    if (ACodigoRaisMunic == 4204202) {
        QString r;
        for (const QChar c : AInscrMunicipal)
            if (c == u'-' || (c >= u'0' && c <= u'9')) r += c;
        return r;
    }
    // The canceller objects receive the registration as stored; only the routines of this class
    // get it cleaned here.
    if (FCancelarGenerico || FCancelarNotaNacional) return AInscrMunicipal;
    return LimparStrToAlphaNumeric(AInscrMunicipal, QString(), false, QString());
}

// NFS-e number 1500 of series A and number 42 reads "1500 (A 000042)". Without an NFS-e number the
// text begins with "Sem Número", so the invoice can still be told by its series and number.
QString TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(const TnNFSe& ANotaCancelada)
{
    const QString rps = QStringLiteral(" (") + ANotaCancelada.SerieNS.trimmed() + u' ' + ANotaCancelada.NumeroNS + u')';
    return ANotaCancelada.NfseNumero.trimmed().isEmpty() ? QStringLiteral("Sem Número") + rps : ANotaCancelada.NfseNumero + rps;
}

// Expects a record already completed by PassoNFSe, which fills the tax number and the municipal
// registration. Status and cancellation date are not set here, and the series is passed on with
// its padding.
TNFSeGerada TTarvoDPCancelarExcluirNotaFiscal::GerarNFSeGerada(const TnNFSe& ANotaCancelada)
{
    TNFSeGerada g;
    g.CodigoEscrit = QString::number(ANotaCancelada.CodigoEscrit);
    g.NumeroRps = ANotaCancelada.NumeroNS;
    g.SerieRps = ANotaCancelada.SerieNS;
    g.CodigoVerificacao = ANotaCancelada.CodigoVerif;
    g.NumeroNfse = ANotaCancelada.NfseNumero;
    g.CnpjPrestador = ANotaCancelada.Cnpj;
    g.InscricaoMunicipal = ANotaCancelada.InscrMunic;
    g.CodigoMunicipio = ANotaCancelada.CodMunicipio;
    return g;
}

void TTarvoDPCancelarExcluirNotaFiscal::AtualizarComplementosRPSCancelados(const TNFSeGeradaArray& ANFSeGeradaArray)
{
    for (const TNFSeGerada& g : ANFSeGeradaArray) {
        QDateTime data;
        const QString texto = g.DataCancelamento.trimmed();
        // The day/month/year form is tried first and counts as midnight; other text goes to the
        // XML date conversion.
        const QDate dataBr = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (dataBr.isValid()) {
            data = QDateTime(dataBr, QTime(0, 0));
        } else {
            try {
                data = DateTimeXMLToDateTime(texto);
            } catch (const EnException&) {
                Msg(ntMsgErro, QStringLiteral("A data de cancelamento \"%1\" da NFSe %2 (%3 %4) não pôde ser lida: o complemento "
                                              "não foi alterado.")
                                   .arg(texto, g.NumeroNfse, g.SerieRps.trimmed(), g.NumeroRps));
                // An unreadable date gives up this invoice only, and the loop goes on with the
                // next.
                continue;
            }
        }
        // Each invoice has its own transaction, so a failure later in the list does not undo the
        // complements already updated.
        TnTransacaoScope transacao;
        // A blank status is stored as "2" and an invalid date as null. The padded series and
        // number are turned back into the key as the table holds it.
        nDMSQLDataSet().ExecutarSQLDireto(
            QStringLiteral("update SERVICONOTACOMPLEM set NFSESTATUS = ?, NFSECANCELAMENTODATA = ? "
                           "where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
            {g.Status.trimmed().isEmpty() ? QStringLiteral("2") : g.Status, data.isValid() ? QVariant(data) : QVariant(),
             g.CodigoEscrit.toInt(), g.SerieRps.trimmed(), g.NumeroRps.toInt()});
        transacao.Commit();
    }
}

void TTarvoDPCancelarExcluirNotaFiscal::PassoNFSe()
{
    QString inscrFederal, inscrMunic;
    int codigoRais = 0;
    QString codigoFederal;
    {
        // Reads the establishment behind the office. The municipality is joined loosely, so
        // without it the tax data still arrive and the codes stay 0 and empty.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select e.INSCRFEDERAL, e.INSCRMUNIC, m.CODIGORAIS, m.CODIGOFEDERAL from ESCRITORIO o "
                           "join ESTAB e on e.CODIGOEMPRESA = o.CODIGOEMPRESA and e.CODIGOESTAB = o.CODIGOESTAB "
                           "left join MUNICIPIO m on m.SIGLAESTADO = e.SIGLAESTADO and m.CODIGOMUNIC = e.CODIGOMUNIC "
                           "where o.CODIGOESCRIT = ?"),
            {FCodigoEscrit});
        if (q.next()) {
            inscrFederal = q.value(0).toString();
            inscrMunic = q.value(1).toString();
            codigoRais = q.value(2).toInt();
            codigoFederal = q.value(3).isNull() ? QString() : q.value(3).toString();
        }
    }
    // Taken by reference, as the entries of m_processadas are completed in place before being
    // handed to the routines.
    for (TnNFSe& n : m_processadas) {
        n.Cnpj = LimparStrToAlphaNumeric(inscrFederal, QStringLiteral("0"));
        n.InscrMunic = ArrumarInscrMunicipal(inscrMunic, codigoRais);
        // Drops the last character of the code, so "12345" becomes "1234"; an empty code stays
        // empty.
        n.CodFederalMunicipio = codigoFederal.left(qMax(0, int(codigoFederal.size()) - 1));
        // A code of 0 means the municipality is unknown and is written as empty text, not as "0".
        if (n.CodMunicipio.trimmed().isEmpty()) n.CodMunicipio = codigoRais ? QString::number(codigoRais) : QString();
    }
    const bool nacional = FCancelarNotaNacional != nullptr;
    // The Abrasf systems and both kinds of factory object go through one routine; the remaining
    // systems use the table further down.
    if (EhSistemaCancelamentoAbrasf(FSistemaNFSe) || FCancelarGenerico || FCancelarNotaNacional) {
        // The exception is kept and thrown again at the end, after the decision about the held
        // statements has been made.
        std::exception_ptr erro;
        try {
            WSCancelarNfseAbrasf(m_processadas);
        } catch (...) {
            erro = std::current_exception();
        }
        // Applies the queue that Executar held back, and only if the exchange ended without an
        // exception. Otherwise the local rows stay as they were and the guard in Executar discards
        // the queue.
        if (nacional && !erro && !FBlockCommand.empty()) {
            try {
                TnTransacaoScope transacao;
                AplicarComandos();
                transacao.Commit();
            } catch (const std::exception& e) {
                // A database error at this stage becomes a message, as the exchange with the
                // service has already taken place.
                Msg(ntMsgErro, nTextoErro(e));
            }
        }
        if (erro) std::rethrow_exception(erro);
        return;
    }
    // The routines of the process's own exchanges, by the system's row.
    using Rotina = void (TTarvoDPCancelarExcluirNotaFiscal::*)(const TnNFSeArray&);
    // A routine added to the enumeration also needs its entry here, or its systems fall through to
    // the message that the routine is not available.
    static const std::map<TnRotinaCancelamentoNfse, Rotina> rotinas{
        {TnRotinaCancelamentoNfse::Betha, &TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayBETHA},
        {TnRotinaCancelamentoNfse::BethaVersao2, &TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayBethaVersao2},
        {TnRotinaCancelamentoNfse::NotaControl, &TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeArrayNotaControl},
        {TnRotinaCancelamentoNfse::PR0094, &TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayPR0094},
        {TnRotinaCancelamentoNfse::AssessorPublico, &TTarvoDPCancelarExcluirNotaFiscal::CancelarNfseArrayAssessorPublico},
        {TnRotinaCancelamentoNfse::SimplIss, &TTarvoDPCancelarExcluirNotaFiscal::CancelarNfseSimplIss},
        {TnRotinaCancelamentoNfse::Softplan, &TTarvoDPCancelarExcluirNotaFiscal::CancelarNfseSoftplan},
        {TnRotinaCancelamentoNfse::Ipm, &TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeArrayIPM},
        {TnRotinaCancelamentoNfse::Dsf, &TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeArrayDFS},
    };
    const auto rotina = rotinas.find(rotinaDe(FSistemaNFSe));
    if (rotina != rotinas.end()) {
        (this->*(rotina->second))(m_processadas);
        return;
    }
    // Systems whose routines are not part of this unit.
    Msg(ntMsgErro, QStringLiteral("Rotina ainda não disponível."));
    // Reached with the local cancellation already committed, so the user gets the list of invoices
    // that still have to be cancelled at the city hall's site.
    TnMensagem& no = MsgTree().Add(ntMsgAviso, SnCancelarNoSitePrefeitura);
    for (const TnNFSe& n : m_processadas) TnMsgTree::AddFilho(no, ntMsgInformacao, PegaDescNota(n));
}
