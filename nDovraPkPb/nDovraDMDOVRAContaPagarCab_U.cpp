/*
 * Registers payables headers together with their instalments and postings. Posting a new row fills
 * the shared TnListaTitulos through the instalment dialog, and m_titulosPendentes carries that
 * confirmation to the provider's after-update step, which saves the list under the header's key.
 * The same step writes the postings and notes a cash payable in m_aVista. Warnings and the cash
 * payment talk to the user, so they wait for TabelasAlteradas to be called with no transaction
 * open. The accounting screen is a separate module, created on demand and destroyed with this one.
 */
#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nDataSetProvider.h"
#include <QSqlQuery>
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "pagar/nDovraDPDetalhamentoTitulo_U.h"
#include "registration/nFormInterface.h"
#include "registration/nAction.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACONTAPAGAR.h"
#include "campos/DOVRACONTAPAGARCAB.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRAContaPagarCab);

namespace {
const QString kTIPOVENCTO = QStringLiteral("TIPOVENCTOCAB");
const QString kDIAS = QStringLiteral("DIASVENCTOCAB");
const QString kPARCELAS = QStringLiteral("PARCELASCAB");
const QString kVENCTO = QStringLiteral("DATAVENCTOPAGCAB");
const QString kEMISSAO = QStringLiteral("DATALANCAMENTOPAGCAB");
const QString kENTRADA = QStringLiteral("DATAENTRADAPAGCAB");
const QString kVALOR = QStringLiteral("VALORPAGCAB");
const QString kCONTA = QStringLiteral("CODIGOCONTA");
const QString kTIPODOC = QStringLiteral("TIPODOCCAB");
// Due type of a payable settled at once: a single instalment, paid right after the header is
// saved.
constexpr int kAVista = 2;

// A missing field, a null and a text of blanks all count as empty, so callers need not test the
// pointer first.
bool vazio(const TnField* f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }
} // namespace

void TnDovraDMDOVRAContaPagarCab::Configurar()
{
    TnDMClientDataSet::Configurar();
    // The account editor takes a code, a name or a supplier's CPF/CNPJ.
    TnField* conta = Campo(kCONTA);
    conta->OnSetText = [this](TnField&, const QString& texto) { nClientDataSetCODIGOCONTASetText(texto); };
    // The limit is raised to 100 characters because a typed name is longer than the code the field
    // stores.
    conta->TamanhoTextoDigitado = 100;
}

// Recomputes the whole set of enabled fields from the current row, whichever field is the sender,
// so it can be called after any change that affects one of them.
void TnDovraDMDOVRAContaPagarCab::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    const int escrit = Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger();
    const int cab = Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger();
    // The account is open only while no settlement exists for the header, because a change of
    // account is also written to its instalments.
    EdEnabledField(kCONTA, !PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARBAIXA"),
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"), {escrit, cab})));
    EdEnabledField(QStringLiteral("CODIGOPESSOAFIN"), inserindo);
    EdEnabledField(kEMISSAO, inserindo);
    // A new row, or a stored one still without instalments, may have its due date, due type and
    // value changed. Once a header is stored with 3 instalments these are locked, since the
    // instalments were computed from them.
    const bool parcelamento = inserindo || Campo(kPARCELAS)->AsInteger() == 0;
    for (const QString& c : {kVENCTO, kTIPOVENCTO, kDIAS, kPARCELAS, kVALOR}) EdEnabledField(c, parcelamento);
    // Only document type 99 takes a description typed by the user.
    EdEnabledField(QStringLiteral("DESCRTIPODOCCAB"), Campo(kTIPODOC)->AsInteger() == 99);
    const bool variavel = Campo(kTIPOVENCTO)->AsInteger() == 1 && !Campo(kTIPOVENCTO)->IsNull();
    EdEnabledField(kDIAS, variavel);
    EdRequiredField(kDIAS, variavel);
    EdEnabledField(kPARCELAS, Campo(kTIPOVENCTO)->AsInteger() != kAVista);
}

// For a cash payable, forces one instalment and proposes the due date: the issue date, or the
// entry date if there is no issue date. A due date already typed is kept.
void TnDovraDMDOVRAContaPagarCab::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (!nClientDataSet->Active() || Campo(kTIPOVENCTO)->IsNull() || Campo(kTIPOVENCTO)->AsInteger() != kAVista) return;
    // Written only when it differs, so a row that already has 1 is not touched again.
    if (Campo(kPARCELAS)->AsInteger() != 1) Campo(kPARCELAS)->SetAsInteger(1);
    if (vazio(Campo(kVENCTO))) {
        if (!vazio(Campo(kEMISSAO))) Campo(kVENCTO)->SetValue(Campo(kEMISSAO)->AsDate());
        else if (!vazio(Campo(kENTRADA))) Campo(kVENCTO)->SetValue(Campo(kENTRADA)->AsDate());
    }
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    // The office the user works in, before the code is proposed within it.
    TnField* escrit = Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT);
    // An office already in the row is kept; the selected one only fills a null.
    if (escrit->IsNull())
        if (const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit")); p && !p->IsNull())
            escrit->SetAsInteger(p->AsInteger());
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // Set after the base handler, so this value stands over any default given there.
    Campo(campos::DOVRACONTAPAGARCAB::ORIGEMPAG)->SetAsInteger(1);
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    const QString nome = f.FieldName().toUpper();
    if (nome == kTIPOVENCTO) {
        // The values are adjusted first, because ConfigurarCampo decides what is enabled by
        // reading them.
        ConfigurarAutoValor(&f);
        ConfigurarCampo(&f);
    } else if (nome == kTIPODOC) {
        ConfigurarCampo(&f);
    }
}

// Looks for another header of the same office and supplier with the same invoice data. Only the
// filled fields are compared, and all of those must match: with number 1234 and no series or key,
// the number alone decides.
bool TnDovraDMDOVRAContaPagarCab::DocumentoDuplicado() const
{
    // The header's own code is excluded, otherwise an edited row would be found as its own
    // duplicate.
    TnCondicao cond(QStringLiteral("CODIGOPAGARCAB <> ? and CODIGOESCRIT = ? and CODIGOPESSOAFIN = ?"),
                    {Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger(), Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger(),
                     Campo(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN)->AsInteger()});
    bool algum = false;
    for (const QString& c : {QStringLiteral("NUMERONF"), QStringLiteral("SERIENF"), QStringLiteral("CHAVENFECAB")}) {
        const TnField* f = Campo(c);
        if (vazio(f)) continue;
        algum = true;
        cond = cond.E(TnCondicao(c + QStringLiteral(" = ?"), {c == QStringLiteral("NUMERONF") ? QVariant(f->AsInteger())
                                                                                             : QVariant(f->AsString())}));
    }
    // With none of the three fields filled, the condition would match every other payable of the
    // supplier, so the answer is false without a query.
    return algum && PegarQtdRegistro(QStringLiteral("DOVRACONTAPAGARCAB"), cond) > 0;
}

// Each refusal names its field through EnField. The duplicate question comes last, so the user is
// asked only about a row that passed the other rules.
void TnDovraDMDOVRAContaPagarCab::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(kPARCELAS)->AsInteger() < 1) throw EnField(kPARCELAS, TDovraMensagens::NumeroDeParcelasMaiorQueZero());
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() < 1)
        throw EnField(kDIAS, TDovraMensagens::PrazoEntreParcelasMaiorQueZero());
    // Both zero and negative values are refused.
    if (Campo(kVALOR)->AsDecimal().sign() <= 0) throw EnField(kVALOR, TDovraMensagens::ZeroNegativoTitulo());
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Campo(kCONTA)->AsInteger()}));
    // Account type 1 is synthetic, a grouping account that takes no entries. An account that is
    // not found gives a null type and passes this check.
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(kCONTA, TDovraMensagens::TipoContaSintetica());
    // The dates are compared only when both are filled; a due date equal to the issue date is
    // accepted.
    if (!vazio(Campo(kVENCTO)) && !vazio(Campo(kEMISSAO)) && Campo(kVENCTO)->AsDate() < Campo(kEMISSAO)->AsDate())
        throw EnField(kVENCTO, nDovraSPrimeiroVencimentoAnterior);
    // The answer is the index of the button, so 0 is "Sim". Anything else aborts the post without
    // an error message.
    if (DocumentoDuplicado() &&
        nMessageDlg(nDovraSDocumentoDuplicidade, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
        Abort();
}

// An early refusal for the user's sake; nDataSetProviderAfterUpdateRecord repeats the check under
// a lock when the deletion is actually saved.
void TnDovraDMDOVRAContaPagarCab::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // A payable with a settled instalment stays; the instalments themselves
    // go with the header in its save.
    if (PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARBAIXA"),
                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                                    {Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger(),
                                     Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger()})))
        throw EnException(TnListaTitulos::MsgTituloBaixado());
}

// Runs once the header's own row is written, while its save is still in progress. An exception
// thrown here therefore makes the header's save fail as well.
void TnDovraDMDOVRAContaPagarCab::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                    TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // The key comes from the delta, the record being written, and not from the dataset's current
    // row.
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                           {delta.AsInteger(QStringLiteral("CODIGOESCRIT")), delta.AsInteger(QStringLiteral("CODIGOPAGARCAB"))});
    if (kind != TnUpdateKind::Delete && m_titulosPendentes) {
        // The instalments the dialog confirmed go in the header's own save.
        m_titulosPendentes = false;
        TnListaTitulos& lista = TnListaTitulos::GetInstance();
        lista.CodigoEscrit = delta.AsInteger(QStringLiteral("CODIGOESCRIT"));
        lista.CodigoCabecalho = delta.AsInteger(QStringLiteral("CODIGOPAGARCAB"));
        // The titles were built before the header was posted, so the list and each title now take
        // the key the header was stored with.
        for (TnTitulosFinanceiro& t : lista.Titulos) {
            t.CodigoEscrit = lista.CodigoEscrit;
            t.CodigoCabecalho = QString::number(lista.CodigoCabecalho);
        }
        lista.Salvar();
        // Salvar reports a failure through Erro. It is turned into an exception to stop the
        // header's save, and the flag is raised again so that the next attempt still writes the
        // confirmed instalments.
        if (!lista.Erro.trimmed().isEmpty()) {
            m_titulosPendentes = true;
            throw EnException(lista.Erro);
        }
        // Emptied so that the shared list does not carry these titles into another save.
        lista.Titulos.clear();
        // The payment is only noted here; it asks the user for an account, which has to wait until
        // the transaction is over.
        if (delta.AsInteger(kTIPOVENCTO) == kAVista) m_aVista = TAVista{lista.CodigoEscrit, lista.CodigoCabecalho};
    }
    if (kind == TnUpdateKind::Delete) {
        // Settled meanwhile on another desktop: the save is refused.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTAPAGAR"), chave);
        if (PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARBAIXA"), chave)) throw EnException(TnListaTitulos::MsgTituloBaixado());
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTAPAGAR where ") + chave.Sql, chave.Valores);
        return;
    }
    if (kind == TnUpdateKind::Insert) {
        // Postings are generated for new headers only. What could not be generated is left in
        // m_mensagens and shown by TabelasAlteradas.
        gerarContabilizacao(delta);
        m_avisosPendentes = m_mensagens.Count() > 0;
    }
    // The instalments follow the header's account.
    if (kind == TnUpdateKind::Modify && delta.Alterado(kCONTA))
        nDMConexao().Executar(QStringLiteral("update DOVRACONTAPAGAR set CODIGOCONTA = ? where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                              {delta.AsInteger(kCONTA), delta.AsInteger(QStringLiteral("CODIGOESCRIT")),
                               delta.AsInteger(QStringLiteral("CODIGOPAGARCAB"))});
}

// Checks the data the split needs, copies the header into the shared list and lets the detail
// module compute the instalments. Returns true only if the list came back confirmed; nothing is
// stored here.
bool TnDovraDMDOVRAContaPagarCab::GerarParcelamento()
{
    TnListaTitulos& lista = TnListaTitulos::GetInstance();
    // Cleared before the checks, so that a refusal does not leave the titles of an earlier payable
    // in the shared list.
    lista.Clear();
    if (Campo(kPARCELAS)->AsInteger() == 0)
        throw EnField(kPARCELAS, QStringLiteral("Antes de gerar o parcelamento, informe o número de parcelas!"));
    if (Campo(kTIPOVENCTO)->IsNull())
        throw EnField(kTIPOVENCTO, QStringLiteral("Antes de gerar o parcelamento, informe o tipo de vencimento!"));
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() == 0)
        throw EnField(kDIAS, QStringLiteral("Antes de gerar o parcelamento, informe o prazo entre as parcelas!"));
    if (Campo(kVALOR)->AsDecimal().isZero())
        throw EnField(kVALOR, QStringLiteral("Antes de gerar o parcelamento, informe o valor do título!"));
    if (vazio(Campo(kVENCTO)))
        throw EnField(kVENCTO, QStringLiteral("Antes de gerar o parcelamento, informe a data do primeiro vencimento!"));
    // Type 2 marks the titles as payables, the same value pagarAVista uses.
    lista.TipoTitulo = 2;
    lista.CodigoEscrit = Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger();
    lista.CodigoCabecalho = Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger();
    lista.CodigoPessoaFin = Campo(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN)->AsInteger();
    lista.CodigoConta = Campo(kCONTA)->AsInteger();
    lista.DataEmissao = Campo(kEMISSAO)->AsDate();
    lista.ValorTotal = Campo(kVALOR)->AsDecimal();
    lista.PrimeiroVencimento = Campo(kVENCTO)->AsDate();
    // The list knows just two cases: due type 1, with a number of days between instalments,
    // becomes 1, and any other, cash included, becomes 0.
    lista.TipoVencimento = Campo(kTIPOVENCTO)->AsInteger() == 1 ? 1 : 0;
    lista.Prazo = Campo(kDIAS)->AsInteger();
    lista.QuantidadeParcelas = Campo(kPARCELAS)->AsInteger();
    lista.Observacao = Campo(campos::DOVRACONTAPAGARCAB::HISTORICOCAIXACAB)->AsString();
    lista.EspecieNF = Campo(campos::DOVRACONTAPAGARCAB::ESPECIENF)->AsString();
    lista.SerieNF = Campo(campos::DOVRACONTAPAGARCAB::SERIENF)->AsString();
    lista.NumeroNF = Campo(campos::DOVRACONTAPAGARCAB::NUMERONF)->AsInteger();
    auto* dp = CriarDMNovoComo<TnDovraDPDetalhamentoTitulo>(QStringLiteral("TnDovraDPDetalhamentoTitulo"));
    // Without the module there is no confirmation, and nClientDataSetBeforePost then aborts the
    // post.
    if (!dp) return false;
    TnDMGuard guarda(dp);
    const bool aVista = Campo(kTIPOVENCTO)->AsInteger() == kAVista;
    // Three ways to run the same module: a handler installed for work without a screen, a
    // configure and close with nothing shown for cash payables or when there is no form service,
    // and the modal dialog. In each case lista.Confirmado holds the result.
    if (DialogoSemTela && !aVista) {
        dp->DepoisConfigurar(nullptr);
        DialogoSemTela(*dp);
    } else if (aVista || !nServicoForms()) {
        dp->DepoisConfigurar(nullptr);
        dp->Fechar();
    } else {
        nMostrarProcessoModal(*dp, 500, 500);
    }
    return lista.Confirmado;
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // A new payable, or one stored with no instalments that now has a number
    // of them, runs the instalment dialog; unconfirmed, the row stays in edit
    // and nothing is stored.
    const QVariant antes = Campo(kPARCELAS)->OldValue();
    // The old value tells a first split from a later edit: a stored 0 changed to 3 opens the
    // dialog, a stored 3 changed to 4 does not, and neither does a stored null.
    const bool gerar = ds.State() == TnDataSetState::Insert ||
                       (ds.State() == TnDataSetState::Edit && !antes.isNull() && antes.toInt() == 0 &&
                        Campo(kPARCELAS)->AsInteger() > 0);
    if (!gerar) return;
    // A confirmation given earlier, for instance with F6, is dropped first; otherwise an aborted
    // dialog would leave the flag set.
    m_titulosPendentes = false;
    if (!GerarParcelamento()) Abort();
    m_titulosPendentes = true;
}

void TnDovraDMDOVRAContaPagarCab::TabelasAlteradas(const TnTabelasAlteradas& tabelas)
{
    TnDMClientDataSet::TabelasAlteradas(tabelas);
    // Inside a transaction a message box would keep locks held while the user reads it, so both
    // the warnings and the payment wait for a call at depth 0.
    if (nDMConexao().TransactionDepth() != 0) return;
    if (m_avisosPendentes) {
        // Lowered before the message is shown, because a message box runs its own event loop and
        // this method could be entered again.
        m_avisosPendentes = false;
        if (m_mensagens.Count() > 0) nShowMessage(m_mensagens.TodosTextos().join(u'\n'));
    }
    if (m_aVista) pagarAVista();
}

// Asks for the cash account, reads the stored title back and hands it to the financial integration
// as an automatic payment. The payable is already saved by now, so a failure leaves it open and is
// only reported.
void TnDovraDMDOVRAContaPagarCab::pagarAVista()
{
    // Taken and cleared first: the payment changes tables itself, and a further call of
    // TabelasAlteradas must not start it a second time.
    const TAVista a = *m_aVista;
    m_aVista.reset();
    QString texto;
    int conta = 0;
    try {
        // A cancelled question, a text that is not a number and an exception all end as account 0:
        // " 12 " gives 12, "abc" gives 0.
        if (SolicitarDado(nDovraSSelecioneContaAVista, QStringLiteral("Conta"), texto)) conta = texto.trimmed().toInt();
    } catch (const std::exception&) {
        conta = 0;
    }
    if (conta < 1) {
        nShowMessage(nDovraSContaAVistaRequerida);
        return;
    }
    // The left join keeps the title even when its person is not found; the name is then empty.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select P.CODIGOPAGAR, P.DATAVENCIMENTOPAG, P.VALORPAG, P.CODIGOCONTA, P.CODIGOPESSOAFIN, P.DOCUMENTOPAG, "
                       "P.HISTORICOPAG, F.NOME from DOVRACONTAPAGAR P left join PESSOAFINANCEIRO F on F.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN "
                       "where P.CODIGOESCRIT = ? and P.CODIGOPAGARCAB = ? order by P.CODIGOPAGAR"),
        {a.Escrit, a.Cab});
    // A local list, so that the shared one used by the instalment dialog is not disturbed.
    TnListaTitulos lista;
    lista.TipoTitulo = 2;
    lista.CodigoEscrit = a.Escrit;
    lista.CodigoCabecalho = a.Cab;
    // Only the first row is taken, since ConfigurarAutoValor holds a cash payable to one
    // instalment.
    if (q.next()) {
        TnTitulosFinanceiro t;
        t.CodigoEscrit = a.Escrit;
        t.CodigoCabecalho = QString::number(a.Cab);
        t.CodigoTitulo = q.value(0).toString();
        t.Vencimento = q.value(1).toDate();
        t.Valor = Decimal::fromVariant(q.value(2), 2);
        t.CodigoConta = q.value(3).toInt();
        t.CodigoPessoaFin = q.value(4).toInt();
        t.Documento = q.value(5).toString();
        t.Historico = q.value(6).toString().trimmed();
        t.NomePessoa = q.value(7).toString();
        t.CodigoContaCaixa = conta;
        t.QuantidadeParcela = 1;
        lista.Titulos << t;
    }
    // Releases the query before the payment starts its own work on the database.
    q.finish();
    try {
        TnIntegracaoFinDovraPgtoAVista pagamento;
        pagamento.TipoIntegracao = 2;
        pagamento.Automatico = true;
        pagamento.GerarIntegracao(lista);
    } catch (const EnException& e) {
        nShowMessage(nDovraSPagamentoAVistaNaoEfetivado.arg(e.Message()));
    }
}

QString TnDovraDMDOVRAContaPagarCab::PegarVerificaSelecao()
{
    // Product 2 has to select an office; the others follow the selection defined in the resource.
    return PegarProduto() == 2 ? QStringLiteral("CODIGOESCRIT") : Recurso().VerificaSelecao;
}

void TnDovraDMDOVRAContaPagarCab::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                   const QSet<int>& modulos)
{
    const QString selecao = PegarVerificaSelecao();
    for (const TnMenuDef& def : Recurso().Menus) {
        // Outside product 2, menus of the nmKudra module open without requiring a selection.
        const bool semSelecao = PegarProduto() != 2 && def.Modulo.contains(nmKudra);
        nCriarActionMenu(lista, def, ClassName(), handler, modulos, semSelecao ? QString() : selecao);
    }
}

// Adds the buttons and the two detail tabs, instalments and settlements, both linked to the header
// by office and code. Without a form only the base configuration runs.
void TnDovraDMDOVRAContaPagarCab::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    form->CriarToolButton(QStringLiteral("Integração Contábil"), QStringLiteral("Integração Contábil"), 122,
                          QStringLiteral("Ctrl+I"), [this] { AbrirIntegracaoContabil(); });
    form->CriarToolButton(QStringLiteral("Gerar Parcelamento"), QStringLiteral("Gerar Parcelamento"), 62, QStringLiteral("F6"),
                          [this] {
                              // A split confirmed here is not stored yet; the flag leaves it to
                              // the next save of the header.
                              if (Campo(kPARCELAS)->Enabled() && GerarParcelamento()) m_titulosPendentes = true;
                          });
    // Replication is offered in product 0 only.
    if (PegarProduto() == 0)
        form->CriarToolButton(QStringLiteral("Replicar conta a pagar"), QStringLiteral("Replicar conta a pagar"), 35,
                              QStringLiteral("Ctrl+R"), [this] {
                                  if (PodeReplicar()) ReplicarContaPagar();
                              });
    const QList<TnDMClientDataSet*> detalhes{
        form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRACONTAPAGAR"), QStringLiteral("CODIGOESCRIT;CODIGOPAGARCAB"),
                           QStringLiteral("Pag")),
        form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRACONTAPAGARBAIXA"), QStringLiteral("CODIGOESCRIT;CODIGOPAGARCAB"),
                           QStringLiteral("Bax"))};
    // The callback keeps this module and the detail pointers, so they have to stay alive as long
    // as the form can call it.
    nExecutarGancho(GanchoAoAtivarFormPagar, form, [this, detalhes] { AtualizarDetalhes(this, detalhes); });
}

// Rereads the active details when the form is activated, all or none: a single instalment in edit,
// or posted but not yet applied, stops the refresh of both details, because a refresh would
// discard that work.
void TnDovraDMDOVRAContaPagarCab::AtualizarDetalhes(TnDMClientDataSet* cabecalho, const QList<TnDMClientDataSet*>& detalhes)
{
    auto pendente = [](TnDMClientDataSet* dm) {
        return dm && dm->nClientDataSet->Active() &&
               (dm->nClientDataSet->State() != TnDataSetState::Browse || dm->nClientDataSet->ChangeCount() > 0);
    };
    if (pendente(cabecalho)) return;
    for (TnDMClientDataSet* d : detalhes)
        if (pendente(d)) return;
    for (TnDMClientDataSet* d : detalhes)
        if (d && d->nClientDataSet->Active()) d->nClientDataSet->Refresh();
}

// Only a stored header in browse state with exactly one instalment can be replicated: a count of 1
// gives true, 0 or 3 gives false.
bool TnDovraDMDOVRAContaPagarCab::PodeReplicar() const
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty() || nClientDataSet->State() != TnDataSetState::Browse) return false;
    if (Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->IsNull()) return false;
    return PegarQtdRegistro(QStringLiteral("DOVRACONTAPAGAR"),
                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                                       {Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger(),
                                        Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger()})) == 1;
}

// The caller owns the returned module and has to release it; null means that the class could not
// be created.
TnDMPowerParam* TnDovraDMDOVRAContaPagarCab::PrepararReplicacao() const
{
    auto* dp = CriarDMNovoComo<TnDMPowerParam>(QStringLiteral("TnDovraDPReplicarContaPagar"));
    if (!dp) return nullptr;
    const int escrit = Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger();
    const int cab = Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger();
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(escrit);
    dp->Param(QStringLiteral("pCodigoPagarCab")).SetAsInteger(cab);
    dp->Param(QStringLiteral("pDataEmissaoContaPagar")).SetAsDate(Campo(kEMISSAO)->AsDate());
    dp->Param(QStringLiteral("pDataVencimentoContaPagar")).SetAsDate(Campo(kVENCTO)->AsDate());
    // The condition names only the header, which identifies a single instalment because
    // PodeReplicar required exactly one.
    dp->Param(QStringLiteral("pCODIGOPAGAR"))
        .SetAsInteger(PegarValorCampo(campos::DOVRACONTAPAGAR::Tabela, campos::DOVRACONTAPAGAR::CODIGOPAGAR,
                                      TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"), {escrit, cab}))
                          .toInt());
    dp->Param(QStringLiteral("pPeriodoInicial")).SetAsDate(Campo(kEMISSAO)->AsDate());
    // The period starts at the issue date and its end is left null for the user to fill in.
    dp->Param(QStringLiteral("pPeriodoFinal")).SetValue(QVariant());
    return dp;
}

void TnDovraDMDOVRAContaPagarCab::ReplicarContaPagar()
{
    // The guard takes ownership at once, so the module is released on each way out, including an
    // exception from the dialog.
    TnDMGuard guarda(PrepararReplicacao());
    auto* dp = dynamic_cast<TnDMPowerParam*>(guarda.get());
    if (!dp) return;
    nMostrarProcessoModal(*dp, 400, 200);
    Refresh();
}

// The office of the row is passed along, so the typed text is resolved for that office.
void TnDovraDMDOVRAContaPagarCab::nClientDataSetCODIGOCONTASetText(const QString& texto)
{
    DefinirContaPorTexto(*Campo(kCONTA), texto, Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger());
}

// The postings of a new payable, written in the header's save; a module that
// cannot generate them leaves a warning and stores nothing of its own.
void TnDovraDMDOVRAContaPagarCab::gerarContabilizacao(const TnDeltaRecord& delta)
{
    const int escrit = delta.AsInteger(QStringLiteral("CODIGOESCRIT"));
    const int cab = delta.AsInteger(QStringLiteral("CODIGOPAGARCAB"));
    const QString naoGerada = QStringLiteral("Contabilização da conta a pagar %1 não gerada: %2");
    const QString classe = QStringLiteral("TnDovraDMDOVRALCTOCTB");
    // Checked before creation, so that an installation without the accounting module still saves
    // the payable and just gets a warning.
    if (!nClasseRegistrada(classe)) {
        m_mensagens.Add(ntMsgAviso, naoGerada.arg(cab).arg(QStringLiteral("módulo de contabilização não disponível.")));
        return;
    }
    // Starts empty and takes the module once it is created; from then on the deleter destroys it
    // on return or on an exception.
    std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> dono(nullptr, [](TnDataModule* d) { DestruirDMDefinitivo(d); });
    auto* ctb = CriarDMNovoComo<TnDMContabilizacaoDovra>(classe);
    if (!ctb) {
        m_mensagens.Add(ntMsgAviso, naoGerada.arg(cab).arg(QStringLiteral("módulo de contabilização não disponível.")));
        return;
    }
    dono.reset(ctb);
    ctb->FGeraContabilizacao = gcContaPagar;
    // Errors are not to be shown from here, in the middle of the save; they are read from
    // UltimoErro below and become warnings.
    ctb->FExibirExcessao = false;
    ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Chave Conta a Pagar"));
    ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoPessoaFin"), TnTipoParam::Integer,
                                Campo(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN)->Caption());
    ctb->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(escrit);
    ctb->Param(QStringLiteral("pCodigoCabecalho")).SetAsInteger(cab);
    // The values come from the delta, so the postings match the record being saved.
    ctb->Param(QStringLiteral("pCodigoPessoaFin")).SetAsInteger(delta.AsInteger(QStringLiteral("CODIGOPESSOAFIN")));
    ctb->Param(QStringLiteral("pDataEmissao")).SetAsDate(delta.Value(kEMISSAO).toDate());
    ctb->Param(QStringLiteral("pValor")).SetValue(QVariant::fromValue(delta.AsDecimal(kVALOR)));
    ctb->GerarContabilizacao();
    if (!ctb->UltimoErro().isEmpty()) m_mensagens.Add(ntMsgAviso, naoGerada.arg(cab).arg(ctb->UltimoErro()));
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    // Each save starts with no warnings, so those of an earlier failed attempt are not shown with
    // this one.
    m_mensagens.Limpar();
    m_avisosPendentes = false;
}

namespace {
const QString kCLASSECTB = QStringLiteral("TnDovraDMDOVRALCTOCTB");
// The suffix gives this screen an instance of its own, apart from others of the same class.
const QString kSUFIXOCTB = QStringLiteral("DovraContaPagarCab");
} // namespace

void TnDovraDMDOVRAContaPagarCab::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    // Only an instance created here is destroyed, and it is looked up again by class and suffix
    // instead of through a kept pointer, which could be stale.
    if (TnDataModule* dm = m_ctbCriada ? PegarDM(kCLASSECTB, kSUFIXOCTB) : nullptr) DestruirDMDefinitivo(dm);
    m_ctbCriada = false;
}

// Returns the accounting module this one created, or null if it created none or the instance is no
// longer found.
TnDMContabilizacaoDovra* TnDovraDMDOVRAContaPagarCab::IntegracaoCtb() const
{
    return m_ctbCriada ? dynamic_cast<TnDMContabilizacaoDovra*>(PegarDM(kCLASSECTB, kSUFIXOCTB)) : nullptr;
}

// Opens the postings of the current payable. The module is created on the first call and reused
// afterwards, so its parameters are declared once but filled again on each opening, as the current
// row may have changed.
void TnDovraDMDOVRAContaPagarCab::AbrirIntegracaoContabil()
{
    if (!nClientDataSet->Active() || Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger() == 0) return;
    TnDMContabilizacaoDovra* ctb = IntegracaoCtb();
    if (!ctb) {
        if (!nClasseRegistrada(kCLASSECTB))
            throw EnException(QStringLiteral("A integração contábil não está disponível: a classe %1 não está registrada.")
                                  .arg(kCLASSECTB));
        TnDataModule* dm = CriarDM(kCLASSECTB, nullptr, kSUFIXOCTB);
        ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm);
        if (!ctb) {
            // An instance of another type is destroyed at once, since m_ctbCriada is still false
            // and DataModuleDestroy would not remove it.
            if (dm) DestruirDMDefinitivo(dm);
            return;
        }
        m_ctbCriada = true;
        ctb->FGeraContabilizacao = gcContaPagar;
        ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer,
                                    QStringLiteral("Chave Conta a Pagar"));
        ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoPessoaFin"), TnTipoParam::Integer,
                                    Campo(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN)->Caption());
    }
    ctb->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(Campo(campos::DOVRACONTAPAGARCAB::CODIGOESCRIT)->AsInteger());
    ctb->Param(QStringLiteral("pCodigoCabecalho")).SetAsInteger(Campo(campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB)->AsInteger());
    ctb->Param(QStringLiteral("pCodigoPessoaFin")).SetAsInteger(Campo(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN)->AsInteger());
    ctb->Param(QStringLiteral("pDataEmissao")).SetAsDate(Campo(kEMISSAO)->AsDate());
    ctb->Param(QStringLiteral("pValor")).SetValue(QVariant::fromValue(Campo(kVALOR)->AsDecimal()));
    // The postings are loaded after the parameters are set and before the form appears; without a
    // form of this module they are loaded but not shown.
    ctb->CarregarContabilizacao();
    if (Form()) nMostrarFormModal(ctb);
}
