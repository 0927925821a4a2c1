// Page "Lançamentos" of the transaction process: the grids of origins,
// unified origins, computed origins and destinations, kept in step with the
// shared transaction's lines (a row's HASHCODE names its line), the totals,
// the row buttons and the rules of typing accounts and values.
#include "nDovraDPTransacao_U.h"
#include "nDovraCacheConta.h"
#include "nDovraPkPbFuncoes_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/DovraDAO.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "campos/DOVRACHEQUE.h"
#include "campos/DOVRACONTACUSTO.h"
#include "campos/PESSOAFINANCEIRO.h"

namespace {

const QString kCODIGOCONTA = QStringLiteral("CODIGOCONTA");
const QString kVALOR = QStringLiteral("VALOR");
const QString kHASHCODE = QStringLiteral("HASHCODE");
const QString kTIPOMOVCAIXA = QStringLiteral("TIPOMOVCAIXA");
const QString kMODALIDADE = QStringLiteral("MODALIDADECONTA");
const QString kContaSugerida = QStringLiteral("ContaSugerida");
const QString pDataOper = QStringLiteral("pDataOper");

// A row in either state is pending: its values have not been posted, so lerLinha has not yet
// carried them to the line. Callers test this to choose between Edit, Post and Cancel.
bool editando(const TnClientDataSet& c)
{
    return c.State() == TnDataSetState::Edit || c.State() == TnDataSetState::Insert;
}

// Gives 0 when the dataset is closed or has no row. A dataset in Insert counts as having a row
// even if it is otherwise empty, because the row being typed is not posted yet. Callers take 0 or
// less to mean that the row has no line.
int hashDaLinha(const TnClientDataSet& c)
{
    return c.Active() && (!c.IsEmpty() || c.State() == TnDataSetState::Insert) ? c.FieldByName(kHASHCODE)->AsInteger() : 0;
}

// Accepts a null dataset, so the result of DataSetDaGrade can be passed unchecked. With no current
// row the value is zero, which leaves the buttons that need a positive value disabled.
Decimal valorDaLinha(const TnClientDataSet* c)
{
    if (!c || !c->Active() || (c->IsEmpty() && c->State() != TnDataSetState::Insert)) return Decimal();
    return c->FieldByName(kVALOR)->AsDecimal();
}

// Runs `f` with `flag` set, putting it back afterwards.
template <class F>
void com(bool& flag, F&& f)
{
    // The earlier value is kept rather than assuming false, so a nested call puts back true and
    // the outer block stays muted until it ends.
    const bool antes = flag;
    flag = true;
    try {
        f();
    } catch (...) {
        // Without this, an exception inside the block would leave m_lendoLinha set, and the scroll
        // and post handlers would ignore everything the user did afterwards.
        flag = antes;
        throw;
    }
    flag = antes;
}

} // namespace

// ------------------------------------------------------------ datasets

void TnDovraDPTransacao::criarDataSets()
{
    auto novo = [](const char* nome) {
        auto c = std::make_unique<TnClientDataSet>();
        c->Name = QString::fromLatin1(nome);
        return c;
    };
    m_cdsOrigem = novo("CdsOrigem");
    m_cdsOrigemUnif = novo("cdsOrigemUnif");
    m_cdsOrigemCalc = novo("CdsOrigemCalc");
    m_cdsDestino = novo("CdsDestino");
    m_cdsRateio = novo("CdsRateioCentroCusto");
    // FListaCds receives plain pointers to the five datasets; the members here keep owning them,
    // so they must outlive its use of them.
    FListaCds->SetDataSetsTela(m_cdsOrigem.get(), m_cdsOrigemUnif.get(), m_cdsOrigemCalc.get(), m_cdsDestino.get(),
                               m_cdsRateio.get());
    FListaCds->PrepararDataSetsTela();

    // Posting a row is what carries its typed value and movement type into the transaction's line.
    // The unified and computed grids have no such handler, so posting in them does not reach a
    // line this way.
    m_cdsOrigem->AfterPost = [this](TnClientDataSet&) { lerLinha(gtOrigem); };
    m_cdsDestino->AfterPost = [this](TnClientDataSet&) { lerLinha(gtDestino); };
    m_cdsOrigem->AfterScroll = [this](TnClientDataSet&) { CdsOrigemAfterScroll(); };
    m_cdsOrigemUnif->AfterScroll = [this](TnClientDataSet&) { CdsOrigemAfterScroll(); };
    m_cdsDestino->AfterScroll = [this](TnClientDataSet&) { CdsDestinoAfterScroll(); };
    m_cdsOrigemCalc->AfterScroll = [this](TnClientDataSet&) { CdsOrigemCalcAfterScroll(); };
    // A cancelled new row takes its line away (a row lives as long as its line).
    auto antesCancelar = [this](int grade) {
        return [this, grade](TnClientDataSet& c) {
            // The hash has to be read before the cancel, since the row is gone afterwards. A
            // cancelled Edit stores 0, so the AfterCancel handlers leave the line of an existing
            // row alone.
            m_hashCancelado = c.State() == TnDataSetState::Insert ? hashDaLinha(c) : 0;
            (void)grade;
        };
    };
    m_cdsOrigem->BeforeCancel = antesCancelar(gtOrigem);
    m_cdsDestino->BeforeCancel = antesCancelar(gtDestino);
    m_cdsOrigem->AfterCancel = [this](TnClientDataSet&) { CdsOrigemAfterCancel(); };
    m_cdsDestino->AfterCancel = [this](TnClientDataSet&) { CdsDestinoAfterCancel(); };
    for (TnClientDataSet* c : {m_cdsOrigem.get(), m_cdsDestino.get()}) {
        const int grade = c == m_cdsOrigem.get() ? gtOrigem : gtDestino;
        // Text typed as an account goes through TextoContaDigitado, which may turn a name or a
        // registration into a code. The loop variable is captured by value because the handler
        // runs long after the loop.
        c->FieldByName(kCODIGOCONTA)->OnSetText = [this, grade](TnField&, const QString& t) { TextoContaDigitado(grade, t); };
    }
}

// Gives null for a value that is none of the four grids. Several methods dereference the result
// directly, so they must be called with a valid grid.
TnClientDataSet* TnDovraDPTransacao::DataSetDaGrade(int grade) const
{
    switch (grade) {
    case gtOrigem: return m_cdsOrigem.get();
    case gtDestino: return m_cdsDestino.get();
    case gtOrigemCalc: return m_cdsOrigemCalc.get();
    case gtOrigemUnif: return m_cdsOrigemUnif.get();
    default: return nullptr;
    }
}

// Rebuilds the grids from the transaction. The flag is held meanwhile, because filling rows fires
// post and scroll events that would otherwise write half-built rows into lines or move the current
// line. Totals are recalculated before the grids are filled and shown after. It does nothing until
// the datasets exist.
void TnDovraDPTransacao::recarregarTela()
{
    if (!FListaCds || !m_cdsOrigem) return;
    com(m_lendoLinha, [this] {
        FTransacao->RecalcularTotais();
        FListaCds->ProcessarTela();
    });
    MostrarTotais();
}

// Finds the line through the HASHCODE of the current row. Unified rows are looked up among the
// origins, like ordinary origin rows. Null means there is no row, or a row whose account has not
// been accepted yet.
TConta* TnDovraDPTransacao::contaDaLinha(int grade) const
{
    const TnClientDataSet* c = DataSetDaGrade(grade);
    if (!c) return nullptr;
    const int hash = hashDaLinha(*c);
    if (hash <= 0) return nullptr;
    switch (grade) {
    case gtOrigem:
    case gtOrigemUnif: return FTransacao->GetContaOrigem(hash);
    case gtDestino: return FTransacao->GetContaDestino(hash);
    case gtOrigemCalc: return FTransacao->GetContaOrigemCalc(hash);
    default: return nullptr;
    }
}

// Gives the row's line, creating it when the row has none. Creation adds a destination for every
// grid but gtOrigem, so it is meant for those two grids. Callers run it after their checks on the
// account, so a refused code creates no line.
TConta& TnDovraDPTransacao::garantirConta(int grade)
{
    if (TConta* c = contaDaLinha(grade)) return *c;
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    TConta& c = grade == gtOrigem ? FTransacao->AddOrigem() : FTransacao->AddDestino();
    // A movement type of 1 or -1 in the row wins over the one the new line starts with. With
    // another value the row takes the line's, so the two agree from the start.
    const int tipo = cds.FieldByName(kTIPOMOVCAIXA)->AsInteger();
    if (tipo == 1 || tipo == -1) c.TipoMovimento = tipo;
    else cds.FieldByName(kTIPOMOVCAIXA)->SetValue(c.TipoMovimento);
    if (!editando(cds)) cds.Edit();
    // This link is what lets contaDaLinha find the line from now on; without it the next call
    // would add a second line for the same row.
    cds.FieldByName(kHASHCODE)->SetValue(c.HashCode);
    return c;
}

// The values of the row go into its line.
void TnDovraDPTransacao::lerLinha(int grade)
{
    // While the program itself is writing rows the values come from the lines, so reading them
    // back is pointless and could overwrite a line with a partly filled row.
    if (m_lendoLinha) return;
    TnClientDataSet* cds = DataSetDaGrade(grade);
    TConta* c = contaDaLinha(grade);
    if (!cds || !c) return;
    // Rounded before the comparison, so a difference that disappears in rounding does not count as
    // a change to the transaction.
    const Decimal valor = RoundValor(cds->FieldByName(kVALOR)->AsDecimal());
    const int tipo = cds->FieldByName(kTIPOMOVCAIXA)->AsInteger();
    bool mudou = false;
    if (valor != c->ValorConta) {
        c->SetValorConta(valor);
        // The total is built again from the new value and the line's other amounts. With value
        // 100, interest 5, fine 2, no contractual addition and discount 3 it becomes 104.
        c->ValorTotal = RoundValor(valor + c->Juro + c->Multa + c->AcrescContrat - c->Desconto);
        mudou = true;
    }
    if ((tipo == 1 || tipo == -1) && tipo != c->TipoMovimento) {
        c->TipoMovimento = tipo;
        mudou = true;
    }
    // Scrolling and posting an untouched row must not mark the transaction as altered, so
    // everything below is skipped unless the value or the type really differed.
    if (!mudou) return;
    FTransacao->TemAlteracao = true;
    FTransacao->RecalcularTotais();
    MostrarTotais();
}

// The target is stored as well as announced, so it is not lost when no OnFocar callback is set.
void TnDovraDPTransacao::focar(int grade, const QString& campo)
{
    m_focoGrade = grade;
    m_focoCampo = campo;
    if (OnFocar) OnFocar(grade, campo);
}

// FTipoChamada is the grid the row buttons act on: Detalhamento, Cheques and RateioCentroCusto
// read it instead of taking a parameter.
void TnDovraDPTransacao::EntrarGrade(int grade)
{
    FTipoChamada = grade;
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::SairGrade(int grade)
{
    TnClientDataSet* cds = DataSetDaGrade(grade);
    // An edited row is posted on leaving, but a row in Insert stays pending, so a half-typed new
    // row can still be completed or cancelled.
    if (cds && cds->Active() && cds->State() == TnDataSetState::Edit) cds->Post();
}

// ------------------------------------------------------------- totals

void TnDovraDPTransacao::MostrarTotais()
{
    if (!FTransacao) return;
    const Decimal origem = FTransacao->TotalOrigem();
    const Decimal destino = FTransacao->TotalDestino();
    const Decimal saldo = FTransacao->TotalDiferenca();
    m_totais.Origem = FormatarValor(origem);
    m_totais.Destino = FormatarValor(destino);
    // Two zero totals also give no difference, but nothing has been entered yet, so black is shown
    // instead of the green of a balanced transaction. Origin 100 against destination 100 is green;
    // 100 against 80 is red.
    if (origem.isZero() && destino.isZero()) {
        m_totais.Saldo = FormatarValor(Decimal());
        m_totais.Cor = TCorSaldo::Preto;
    } else {
        m_totais.Saldo = FormatarValor(saldo);
        m_totais.Cor = saldo.isZero() ? TCorSaldo::Verde : TCorSaldo::Vermelho;
    }
    m_totais.MostrarCalculadas = m_cdsOrigemCalc && m_cdsOrigemCalc->Active() && !m_cdsOrigemCalc->IsEmpty();
    // Documents can be opened for a stored transaction, whose code is 1 or more, or for one with
    // unsaved changes. The button may be absent here, hence the test.
    if (TBotao* b = Botao(QStringLiteral("btnDocumentos")))
        b->Enabled = FTransacao->CodigoTransacao >= 1 || FTransacao->TemAlteracao;
    if (OnTotaisAlterados) OnTotaisAlterados();
    botoesAlterados();
}

void TnDovraDPTransacao::AtualizarBotoesLinha()
{
    // Scroll events can come before the toolbar is built. Past this point the buttons are used
    // without a null check, so a filled m_botoes must contain the ones named below.
    if (!FTransacao || m_botoes.empty()) return;
    const int grade = FTipoChamada;
    const TnClientDataSet* cds = DataSetDaGrade(grade);
    const Decimal valor = valorDaLinha(cds);
    const int modalidade =
        cds && cds->Active() && (!cds->IsEmpty() || cds->State() == TnDataSetState::Insert) ? cds->FieldByName(kMODALIDADE)->AsInteger() : 0;
    TConta* c = contaDaLinha(grade);
    Botao(QStringLiteral("btnDetalhamento"))->Enabled = valor.sign() > 0;
    // Origins of any of the three grids offer cheques for modalities 2, 3 and 4. A destination
    // offers them for 2 and 3, and for 4 just when FFinalidadeAcerto is 2 or 3. A blocked origin
    // disables the button whatever the grid.
    bool cheques = false;
    if (grade == gtOrigem || grade == gtOrigemCalc || grade == gtOrigemUnif)
        cheques = modalidade == 2 || modalidade == 3 || modalidade == 4;
    else if (grade == gtDestino)
        cheques = modalidade == 2 || modalidade == 3 || (modalidade == 4 && (FFinalidadeAcerto == 2 || FFinalidadeAcerto == 3));
    Botao(QStringLiteral("btnCheques"))->Enabled = cheques && !FTransacao->DesabilitarOrigem;
    // Splitting needs a positive value and an existing line, plus apportionment turned on either
    // for that line or for the whole transaction.
    Botao(QStringLiteral("btnRateioCentroCusto"))->Enabled =
        valor.sign() > 0 && c && (c->GetTemRateioCentroCusto() || FTransacao->TemRateioCentroCusto);
    Botao(QStringLiteral("btnIntegracaoContabil"))->Enabled =
        FTransacao->CodigoTransacao >= 1 && FTransacao->GetPodeContabilizar();
    if (c) {
        if (grade == gtOrigem || grade == gtOrigemUnif) {
            // An origin already chosen is kept, since CdsOrigemAfterScroll and the account steps
            // set it themselves; here it is just filled when missing. The destination and computed
            // grids replace theirs on every call.
            if (!FTransacao->OrigemCurrent) FTransacao->OrigemCurrent = c;
        } else if (grade == gtDestino) {
            FTransacao->DestinoCurrent = c;
        } else if (grade == gtOrigemCalc) {
            FTransacao->OrigemCalcCurrent = c;
        }
    }
    botoesAlterados();
}

// ----------------------------------------------------------- scrolling

void TnDovraDPTransacao::CdsOrigemAfterScroll()
{
    // Serves both origin grids. In a billing receipt with unified rows the unified grid decides
    // which origin is current, even if the event came from the other one.
    if (m_lendoLinha) return;
    const bool unificada = FTransacao->EhRecebimentoFaturamento() && m_cdsOrigemUnif->Active() && !m_cdsOrigemUnif->IsEmpty();
    TnClientDataSet& cds = unificada ? *m_cdsOrigemUnif : *m_cdsOrigem;
    if (TConta* c = contaDaLinha(unificada ? gtOrigemUnif : gtOrigem)) {
        FTransacao->OrigemCurrent = c;
        // Remembering the code of the row just reached lets sairConta see that the user passed
        // through the field without changing it, and so leave the line and its links untouched.
        FOldCodigoContaOrigem = cds.FieldByName(kCODIGOCONTA)->AsInteger();
        if (FCodigoPessoa > 0) {
            const QVariant nome = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                                  TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {FCodigoPessoa}));
            if (!nome.isNull()) c->Titulo.NomePessoa = nome.toString();
        }
    } else if (!editando(cds)) {
        FOldCodigoContaOrigem = cds.Active() && !cds.IsEmpty() ? cds.FieldByName(kCODIGOCONTA)->AsInteger() : 0;
    }
    AtualizarBotoesLinha();
    // Field access is adjusted once the row is at rest; doing it in Edit or Insert would interfere
    // with the row being typed.
    if (cds.State() == TnDataSetState::Browse) FListaCds->EnableOrigem();
}

void TnDovraDPTransacao::CdsDestinoAfterScroll()
{
    if (m_lendoLinha) return;
    if (TConta* c = contaDaLinha(gtDestino)) {
        FTransacao->DestinoCurrent = c;
        FOldCodigoContaDestino = m_cdsDestino->FieldByName(kCODIGOCONTA)->AsInteger();
        // Runs after DestinoCurrent is set, because the copy works on that pointer and not on the
        // grid's row.
        copiarDadosTitulo();
    } else if (!editando(*m_cdsDestino)) {
        FOldCodigoContaDestino = !m_cdsDestino->IsEmpty() ? m_cdsDestino->FieldByName(kCODIGOCONTA)->AsInteger() : 0;
    }
    AtualizarBotoesLinha();
    if (m_cdsDestino->State() == TnDataSetState::Browse) FListaCds->EnableDestino();
}

// Unlike the handlers of the other grids, this one also makes its grid the target of the row
// buttons.
void TnDovraDPTransacao::CdsOrigemCalcAfterScroll()
{
    if (m_lendoLinha) return;
    FTipoChamada = gtOrigemCalc;
    if (TConta* c = contaDaLinha(gtOrigemCalc)) FTransacao->OrigemCalcCurrent = c;
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::CdsOrigemAfterCancel()
{
    // Above zero only when the cancelled row was new and had already received a line. Resetting it
    // afterwards prevents a later cancel from removing the same hash again.
    if (m_hashCancelado > 0) FTransacao->RemoverConta(m_hashCancelado);
    m_hashCancelado = 0;
    FListaCds->EnableOrigem();
    FTransacao->RecalcularTotais();
    MostrarTotais();
}

void TnDovraDPTransacao::CdsDestinoAfterCancel()
{
    if (m_hashCancelado > 0) FTransacao->RemoverConta(m_hashCancelado);
    m_hashCancelado = 0;
    FTransacao->RecalcularTotais();
    MostrarTotais();
}

// The title of the destination line takes the current origin's title data.
void TnDovraDPTransacao::copiarDadosTitulo()
{
    // Title data is shared between the two sides just for purposes 1 and 2; for others the
    // destination keeps its own.
    if (FFinalidadeAcerto != 1 && FFinalidadeAcerto != 2) return;
    TConta* d = FTransacao->DestinoCurrent;
    if (!d) return;
    if (const TConta* o = FTransacao->OrigemCurrent) {
        d->Titulo.Documento = o->Titulo.Documento;
        d->Titulo.NomePessoa = o->Titulo.NomePessoa;
        d->Titulo.CodigoCabecalho = o->Titulo.CodigoCabecalho;
        d->Titulo.DescricaoDocumento = o->Titulo.DescricaoDocumento;
        d->Titulo.ObservacaoDocumento = o->Titulo.ObservacaoDocumento;
        d->Titulo.QuantidadeParcela = o->Titulo.QuantidadeParcela;
        d->Titulo.Observacao = o->Titulo.Observacao;
    } else if (FCodigoPessoa > 0) {
        // With no current origin to copy from, the person's name is all that can be filled, and a
        // person not found leaves the old name in place.
        const QVariant nome = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                              TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {FCodigoPessoa}));
        if (!nome.isNull()) d->Titulo.NomePessoa = nome.toString();
    }
}

// ------------------------------------------------------------ accounts

Decimal TnDovraDPTransacao::ChecarCotacao(int codigoMoeda, const QString& nomeMoeda)
{
    // Currency 0 needs no quotation from the cache, so it cannot fail here. Other currencies are
    // looked up for the operation date, so changing FDataOper can change the result.
    if (codigoMoeda == 0) return TDovraTransacao::GetReal();
    if (std::optional<Decimal> c = LerCotacaoCache(*FListaCds, codigoMoeda, FDataOper)) return *c;
    // Read again once: a quotation typed since the cache was loaded.
    FListaCds->CarregarDovraCotacao();
    if (std::optional<Decimal> c = LerCotacaoCache(*FListaCds, codigoMoeda, FDataOper)) return *c;
    // A missing quotation stops the caller before it creates or changes a line, so no line is left
    // with an unknown rate.
    throw EnException(TDovraMensagens::MoedaSemCotacao(nomeMoeda, FDataOper));
}

// Quotations may have been typed in another window while this one was inactive, so the cache is
// loaded again each time the form is activated.
void TnDovraDPTransacao::FormAtivado()
{
    if (!FListaCds) return;
    FListaCds->CarregarDovraCotacao();
    AtualizarBotoesLinha();
}

// Turns typed text into an account code in the field. It does not check that a numeric code
// exists; sairConta does that when the user leaves the field.
void TnDovraDPTransacao::TextoContaDigitado(int grade, const QString& texto)
{
    TnClientDataSet* cds = DataSetDaGrade(grade);
    if (!cds) return;
    if (!editando(*cds)) cds->Edit();
    TnField& campo = *cds->FieldByName(kCODIGOCONTA);
    const QString t = texto.trimmed();
    // Blank and 0 both mean no account. The field becomes null rather than 0, which is the state
    // sairConta refuses with the message asking for an account.
    if (t.isEmpty() || t == QStringLiteral("0")) {
        campo.Clear();
        return;
    }
    // Tried before the text is read as a number, because a registration made of digits would
    // otherwise be taken for an account code. When it returns true the field needs nothing more.
    if (VerificarContaCtbInscrFederal(campo, t, FCodigoEscrit)) return;
    bool numero = false;
    const int codigo = t.toInt(&numero);
    if (!numero) {
        // Text that is not a whole number is searched for as an account of the office, and the
        // code found takes its place.
        const QString achada = ProcurarConta(FCodigoEscrit, t);
        if (achada.isEmpty()) throw EnException(TDovraMensagens::ContaNaoLocalizada());
        campo.SetValue(achada.toInt());
        return;
    }
    campo.SetValue(codigo);
}

void TnDovraDPTransacao::CdsOrigemCODIGOCONTADefIntExit() { sairConta(gtOrigem); }
void TnDovraDPTransacao::CdsDestinoCODIGOCONTADefIntExit() { sairConta(gtDestino); }

// Leaving the unified grid's account just requires it to be filled. It does not go through
// sairConta, so no line is replaced from here.
void TnDovraDPTransacao::cdsOrigemUnifCODIGOCONTADefIntExit()
{
    if (m_cdsOrigemUnif->IsEmpty() || m_cdsOrigemUnif->FieldByName(kCODIGOCONTA)->IsNull())
        throw EnField(kCODIGOCONTA, nDovraSInformeConta);
}

// Accepts the account typed in a row: an unchanged code ends at once, a changed one is checked and
// then given to the line. Existence, type, office and quotation are verified before garantirConta,
// so a failed check throws before a line is created.
void TnDovraDPTransacao::sairConta(int grade)
{
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    TnField* campo = cds.FieldByName(kCODIGOCONTA);
    if (campo->IsNull()) throw EnField(kCODIGOCONTA, nDovraSInformeConta);
    const int codigo = campo->AsInteger();
    int& ultimo = grade == gtOrigem ? FOldCodigoContaOrigem : FOldCodigoContaDestino;
    if (codigo == ultimo) return;
    // Whatever the checks say, the code is the last one seen.
    struct TUltimo {
        int& u;
        int c;
        ~TUltimo() { u = c; }
    } fim{ultimo, codigo};
    if (cds.State() != TnDataSetState::Insert) {
        // A changed account never keeps the links of the old one.
        removerLinha(grade);
        novaLinha(grade);
        cds.FieldByName(kCODIGOCONTA)->SetValue(codigo);
    }
    const std::optional<TnContaCache> conta = LerContaCache(*FListaCds, codigo);
    if (!conta) throw EnException(TDovraMensagens::ContaNaoLocalizada());
    // Type 2 is the one accepted for posting; others are refused with the analytic-account
    // message.
    if (conta->Tipo != 2) throw EnException(TDovraMensagens::ContaAnalitica());
    // An account with office 0 belongs to no particular office and is accepted everywhere; one of
    // another office is reported as not found.
    if (conta->Escritorio != 0 && conta->Escritorio != FCodigoEscrit)
        throw EnField(kCODIGOCONTA, TDovraMensagens::ContaNaoLocalizada());
    const Decimal cotacao = ChecarCotacao(conta->Moeda, conta->NomeMoeda);
    TConta& c = garantirConta(grade);
    aplicarConta(grade, c, codigo, cotacao);
    depoisConta(grade, c);
}

void TnDovraDPTransacao::aplicarConta(int grade, TConta& c, int codigo, const Decimal& cotacao)
{
    c.SetCodigoConta(codigo);
    c.Cotacao = cotacao;
    // A new origin account no longer settles the title the line carried, so its code, note and
    // value are emptied. Destinations keep theirs, which copiarDadosTitulo fills.
    if (grade == gtOrigem) {
        c.Titulo.CodigoTitulo.clear();
        c.Titulo.Observacao.clear();
        c.Titulo.Valor = Decimal();
        c.TemTitulo = false;
    }
    FTransacao->TemAlteracao = true;
}

// Steps after an account was accepted (typed or searched).
void TnDovraDPTransacao::depoisConta(int grade, TConta& c)
{
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    const bool origem = grade == gtOrigem;
    if (!origem) {
        // Set before the copy below, which writes into DestinoCurrent; in the other order the
        // previous destination would receive the title data.
        FTransacao->DestinoCurrent = &c;
        copiarDadosTitulo();
        c.Operacao = 0;
    } else {
        FTransacao->OrigemCurrent = &c;
    }
    preencherLinha(grade, c);
    focar(grade, kVALOR);
    AtualizarBotoesLinha();
    const bool cheque = c.ModalidadeConta == 2 || c.ModalidadeConta == 3;
    if (!origem) {
        // For modalities 2 and 3 the cheques picked supply the value, so no balance is suggested
        // for the destination.
        if (cheque) {
            Cheques();
            return;
        }
        const Decimal o = FTransacao->TotalOrigem().abs(), d = FTransacao->TotalDestino().abs();
        if (o > d) {
            // The suggestion is what the destinations still lack, expressed in the account's
            // currency. Origins 500, destinations 200 and a quotation of 5 give 300 / 5 = 60. When
            // the destinations already reach the origins, nothing is suggested.
            const Decimal sugerido = RoundValor(Dividir(o - d, c.Cotacao));
            com(m_lendoLinha, [&] { cds.FieldByName(kVALOR)->SetValue(QVariant::fromValue(sugerido)); });
            // The line is given the same value as the row, so when the row is posted lerLinha
            // finds no difference and the totals are already right.
            c.SetValorConta(sugerido);
            c.ValorTotal = sugerido;
            const int tipo = cds.FieldByName(kTIPOMOVCAIXA)->AsInteger();
            if (tipo == 1 || tipo == -1) c.TipoMovimento = tipo;
            FTransacao->RecalcularTotais();
            MostrarTotais();
        }
    } else if (FFinalidadeAcerto == 3 && cheque) {
        Cheques();
    }
}

// Writes a line's data into its row with events muted. The dependent fields and the dataset are
// unlocked for the write and locked again after it. The row is left in Edit or Insert; posting is
// up to the caller.
void TnDovraDPTransacao::preencherLinha(int grade, const TConta& c)
{
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    const bool origem = grade == gtOrigem;
    origem ? FListaCds->ReadOnlyCamposExpectadoresOrigem(false) : FListaCds->ReadOnlyCamposExpectadoresDestino(false);
    com(m_lendoLinha, [&] {
        const bool somente = cds.ReadOnly;
        cds.ReadOnly = false;
        if (!editando(cds)) cds.Edit();
        TListaCds::PreencherLinha(cds, c, origem);
        cds.ReadOnly = somente;
    });
    origem ? FListaCds->ReadOnlyCamposExpectadoresOrigem(true) : FListaCds->ReadOnlyCamposExpectadoresDestino(true);
}

// Takes an account picked in a search. It replaces the row as sairConta does, but also tracks
// whether a destination account is still the suggested one.
void TnDovraDPTransacao::ContaPesquisada(int grade, int codigo)
{
    if (codigo <= 0 || (grade != gtOrigem && grade != gtDestino)) return;
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    bool sugerida = false;
    if (cds.State() == TnDataSetState::Browse) {
        if (!cds.IsEmpty() && cds.FieldByName(kCODIGOCONTA)->AsInteger() > 0) {
            // Read before the row is removed, because the mark goes with it. If the suggested
            // account 300 is picked again it stays suggested; picking 310 clears the mark.
            sugerida = grade == gtDestino && cds.FieldByName(kContaSugerida)->AsInteger() == 1 &&
                       cds.FieldByName(kCODIGOCONTA)->AsInteger() == codigo;
            removerLinha(grade);
        }
        novaLinha(grade);
    } else if (grade == gtDestino) {
        // A suggested account replaced by another is no longer suggested.
        sugerida = cds.FieldByName(kContaSugerida)->AsInteger() == 1 && cds.FieldByName(kCODIGOCONTA)->AsInteger() == codigo;
    }
    const std::optional<TnContaCache> conta = LerContaCache(*FListaCds, codigo);
    if (!conta) throw EnException(TDovraMensagens::ContaNaoLocalizada());
    if (conta->Tipo != 2) throw EnException(TDovraMensagens::ContaAnalitica());
    const Decimal cotacao = ChecarCotacao(conta->Moeda, conta->NomeMoeda);
    cds.FieldByName(kCODIGOCONTA)->SetValue(codigo);
    if (grade == gtDestino) cds.FieldByName(kContaSugerida)->SetValue(sugerida ? 1 : 0);
    TConta& c = garantirConta(grade);
    // The remembered code is updated right after this, before depoisConta moves the focus, so
    // leaving the account field does not process the same code a second time.
    aplicarConta(grade, c, codigo, cotacao);
    (grade == gtOrigem ? FOldCodigoContaOrigem : FOldCodigoContaDestino) = codigo;
    depoisConta(grade, c);
}

// --------------------------------------------------------------- rows

void TnDovraDPTransacao::novaLinha(int grade)
{
    // Adds an empty row with the default movement type of its side and no line yet; garantirConta
    // creates that once an account is accepted. The remembered code becomes 0, so the first code
    // typed counts as a change.
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    const bool somente = cds.ReadOnly;
    cds.ReadOnly = false;
    cds.Append();
    cds.FieldByName(kTIPOMOVCAIXA)->SetValue(grade == gtOrigem ? FTransacao->TipoMovCaixaOrg : FTransacao->TipoMovCaixaDst);
    cds.ReadOnly = somente;
    (grade == gtOrigem ? FOldCodigoContaOrigem : FOldCodigoContaDestino) = 0;
    focar(grade, kCODIGOCONTA);
}

// Removes the current row and its line.
void TnDovraDPTransacao::removerLinha(int grade)
{
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    if (cds.State() == TnDataSetState::Insert) {
        // Cancelling is enough for a new row: the cancel handlers remove its line, if it has one,
        // and recalculate the totals.
        cds.Cancel();
        return;
    }
    if (cds.IsEmpty()) return;
    // Taken now because the row that holds it is deleted before the line is removed.
    const int hash = hashDaLinha(cds);
    if (grade == gtOrigemCalc) {
        // A computed line comes from an amount of its origin line: that goes.
        if (TConta* calc = FTransacao->GetContaOrigemCalc(hash))
            if (TConta* o = FTransacao->GetContaOrigem(calc->HashCodeOrigem)) {
                // Clearing the amount is what makes the row disappear for good. If a computed row
                // comes from interest of 12, the origin's Juro goes to zero and the grid is then
                // processed again from the transaction. Deleting just the row would let the next
                // refresh bring it back.
                switch (calc->TipoCalculo) {
                case tcJuro: o->Juro = Decimal(); break;
                case tcMulta: o->Multa = Decimal(); break;
                case tcDesconto: o->Desconto = Decimal(); break;
                case tcTarifa: o->Tarifa = Decimal(); break;
                case tcTroco: o->Troco = Decimal(); break;
                default: break;
                }
                FTransacao->TemAlteracao = true;
            }
        FTransacao->RecalcularTotais();
        com(m_lendoLinha, [this] { FListaCds->ProcessarOrigemCalc(); });
        return;
    }
    // A pending edit is dropped first, so the delete acts on a row at rest and does not post
    // values for a line about to go.
    if (editando(cds)) cds.Cancel();
    const bool somente = cds.ReadOnly;
    cds.ReadOnly = false;
    // Muted because deleting moves the cursor, and the scroll handler would change the current
    // line in the middle of the removal.
    com(m_lendoLinha, [&] { cds.Delete(); });
    cds.ReadOnly = somente;
    if (hash > 0) FTransacao->RemoverConta(hash);
    // Recalculated but not displayed here; a caller that ends with this step must call
    // MostrarTotais, as TeclaDelete does.
    FTransacao->RecalcularTotais();
}

// With one transaction per title the destination is limited to a single row; otherwise more can be
// added.
bool TnDovraDPTransacao::destinoPodeCrescer() const
{
    return !(FTransacao->GerarUmaTransacaoPorTitulo && m_cdsDestino->RecordCount() > 0);
}

// Says whether the cheque dialog comes up before a balanced transaction is saved: for movement -1
// with modality 4, or, under purpose 3, for movement 1 with modality 2 or 3.
bool TnDovraDPTransacao::chequesAbrem(const TConta& c) const
{
    return (c.TipoMovimento == -1 && c.ModalidadeConta == 4) ||
           (FFinalidadeAcerto == 3 && c.TipoMovimento == 1 && (c.ModalidadeConta == 2 || c.ModalidadeConta == 3));
}

void TnDovraDPTransacao::CdsOrigemVALORDefIntExit(bool avancar) { sairValor(gtOrigem, avancar); }
void TnDovraDPTransacao::CdsDestinoVALORDefIntExit(bool avancar) { sairValor(gtDestino, avancar); }

// Decides what follows a typed value. Without avancar the totals are just refreshed. With it the
// row is confirmed, and the cursor moves on, a row is added or the transaction is saved, depending
// on the row's state and the remaining difference.
void TnDovraDPTransacao::sairValor(int grade, bool avancar)
{
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    const bool destino = grade == gtDestino;
    if (avancar) {
        // Taken before ConfirmarLinha, which posts the row and may open dialogs, changing the
        // state and position this depends on.
        const bool ultima = cds.State() == TnDataSetState::Insert || cds.RecNo() >= cds.RecordCount();
        if (cds.State() == TnDataSetState::Insert) {
            if (cds.FieldByName(kCODIGOCONTA)->AsInteger() <= 0) {
                focar(grade, kCODIGOCONTA);
                return;
            }
            ConfirmarLinha(grade);
            if (!destino) {
                // Origins carry on with a fresh row each time; the balance is tested on the
                // destination side, which is where entry ends.
                novaLinha(grade);
            } else if (!FTransacao->TotalDiferenca().isZero()) {
                if (destinoPodeCrescer()) novaLinha(grade);
            } else {
                TConta* c = contaDaLinha(grade);
                // Cheques come before the save, so what is chosen there is part of what is stored.
                if (c && chequesAbrem(*c)) Cheques();
                Gravar();
            }
        } else if (cds.State() == TnDataSetState::Edit) {
            ConfirmarLinha(grade);
            if (!ultima) {
                cds.Next();
                focar(grade, kCODIGOCONTA);
            } else if (!destino || destinoPodeCrescer()) {
                novaLinha(grade);
            }
        } else if (!ultima) {
            cds.Next();
        } else if (!(grade == gtOrigem && FTransacao->DesabilitarOrigem) && (!destino || destinoPodeCrescer())) {
            novaLinha(grade);
        }
    }
    MostrarTotais();
}

// Posting comes first so that lerLinha brings the typed values to the line before the detail opens
// on it. FTipoChamada is set because both the detail and the split work on that grid.
void TnDovraDPTransacao::ConfirmarLinha(int grade)
{
    TnClientDataSet* cds = DataSetDaGrade(grade);
    if (!cds) return;
    FTipoChamada = grade;
    if (editando(*cds)) cds->Post();
    Detalhamento();
    // The line is looked up after the detail has run, so the account checked is the one it holds
    // by then.
    if (TConta* c = contaDaLinha(grade)) checarCentroCusto(c->CodigoConta);
}

// The account's apportionment rules do not add up to 100 %: the split opens.
void TnDovraDPTransacao::checarCentroCusto(int codigoConta)
{
    if (!FTransacao->TemRateioCentroCusto || codigoConta <= 0) return;
    const QVariant soma = PegarValorCampo(campos::DOVRACONTACUSTO::Tabela, QStringLiteral("sum(PERCENTUALCC)"),
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {codigoConta}));
    // An account with no rules gives a null sum, taken as 0, and so opens the split. Rules of 60
    // and 40 pass; three of 33.33 add up to 99.99 and open it.
    const Decimal total = soma.isNull() ? Decimal() : Decimal::fromVariant(soma, 2).round(2);
    if (total != Decimal(100)) RateioCentroCusto();
}

// ------------------------------------------------------------ toolbar

void TnDovraDPTransacao::Detalhamento()
{
    const int grade = FTipoChamada;
    // In a billing receipt the origins come from titles, so they are not detailed line by line;
    // the destination still is.
    if (FTransacao->EhRecebimentoFaturamento() && grade != gtDestino) throw EnException(nDovraSDetalhamentoPelosTitulos);
    if (grade != gtOrigem && grade != gtDestino) return;
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    if (!cds.Active() || (cds.IsEmpty() && cds.State() != TnDataSetState::Insert)) return;
    if (cds.FieldByName(kCODIGOCONTA)->AsInteger() < 1) return;
    if (editando(cds)) {
        // The grid may be read-only for the user while its row is pending, so the lock is lifted
        // for the post and then put back as it was.
        const bool somente = cds.ReadOnly;
        cds.ReadOnly = false;
        cds.Post();
        cds.ReadOnly = somente;
    }
    TConta* c = contaDaLinha(grade);
    if (!c) return;
    // For a new billing receipt with a single unified account, an empty note on the destination
    // takes that of the first live origin. A note already typed is never replaced, and with
    // several accounts there is no single note to take.
    if (grade == gtDestino && FTransacao->CodigoTransacao == 0 && FTransacao->EhRecebimentoFaturamento() &&
        c->Observacao.trimmed().isEmpty() && FTransacao->PegarContasUnificadas().size() == 1) {
        for (const auto& o : FTransacao->Origem())
            if (o->Viva()) {
                c->Observacao = o->Titulo.Observacao;
                break;
            }
    }
    c->OrigemCaixa = grade;
    // A copy goes to the dialog, so FDataOper keeps the old date until aplicarDataAlterada
    // compares the two and updates everything that depends on it.
    QDate data = FDataOper;
    AbrirDetalhamentoConta(*c, grade, data);
    aplicarDataAlterada(data);
    if (grade == gtOrigem) FTransacao->OrigemCurrent = c;
    else FTransacao->DestinoCurrent = c;
    FTransacao->ContaCurrent = c;
    FTransacao->RecalcularTotais();
    // Rows take the values the detail changed.
    const auto& linhas = grade == gtOrigem ? FTransacao->Origem() : FTransacao->Destino();
    // Kept because Locate moves the cursor in the loop below; the row the user was on is found
    // again by this hash at the end.
    const int atual = hashDaLinha(cds);
    com(m_lendoLinha, [&] {
        const bool somente = cds.ReadOnly;
        cds.ReadOnly = false;
        for (const auto& l : linhas)
            if (l->Operacao == 2) {
                if (cds.Locate(kHASHCODE, {l->HashCode})) {
                    cds.Edit();
                    cds.FieldByName(kVALOR)->SetValue(QVariant::fromValue(l->ValorConta));
                    cds.Post();
                }
                l->Operacao = 0;
            }
        if (grade == gtOrigem && FTransacao->EhRecebimentoFaturamento()) {
            TnClientDataSet& calc = *m_cdsOrigemCalc;
            calc.ReadOnly = false;
            for (const auto& l : FTransacao->OrigemCalc())
                if (l->Operacao == 2) {
                    if (calc.Locate(kCODIGOCONTA, {l->CodigoConta})) {
                        calc.Edit();
                        calc.FieldByName(kVALOR)->SetValue(QVariant::fromValue(l->ValorConta));
                        calc.Post();
                    }
                    l->Operacao = 0;
                }
            calc.ReadOnly = true;
        }
        if (atual > 0) cds.Locate(kHASHCODE, {atual});
        cds.ReadOnly = somente;
    });
    if (grade == gtOrigem) {
        focar(gtOrigem, kCODIGOCONTA);
        // The detail may have changed amounts that produce additional accounts, so those are
        // processed again, except under settlement type 6.
        if (FTransacao->TipoAcerto != 6) com(m_lendoLinha, [this] { FListaCds->ProcessarContasAdicionaisOrigem(); });
        FTipoChamada = gtOrigem;
    }
    MostrarTotais();
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::Cheques()
{
    const int grade = FTipoChamada;
    // Computed rows have no cheques of their own, so the call just refreshes the totals.
    if (grade == gtOrigemCalc) {
        FTransacao->RecalcularTotais();
        MostrarTotais();
        return;
    }
    if (grade != gtOrigem && grade != gtDestino) return;
    TConta* c = contaDaLinha(grade);
    if (!c) return;
    // Holds the cheque statuses worth opening the dialog for. Left empty, it means no such test:
    // the dialog opens even if no cheque is on hand.
    QList<int> situacoes;
    if (c->ModalidadeConta == 2 || c->ModalidadeConta == 3) {
        if (FFinalidadeAcerto == 2) situacoes = {1};
        else if (FFinalidadeAcerto == 3 && !(grade == gtDestino && c->TipoMovimento == 1)) situacoes = {1, 3};
    }
    if (!situacoes.isEmpty()) {
        // Nothing to pick: the dialog does not open.
        if (!FListaCds->CdsCheque) FListaCds->CarregarCheque(FCodigoEscrit);
        // Stops at the first cheque that has a code and a wanted status; one is enough to justify
        // the dialog.
        bool algum = false;
        TnClientDataSet& ch = *FListaCds->CdsCheque;
        for (ch.First(); !ch.Eof() && !algum; ch.Next())
            algum = ch.FieldByName(campos::DOVRACHEQUE::CODIGOCHEQUE)->AsInteger() > 0 &&
                    situacoes.contains(ch.FieldByName(campos::DOVRACHEQUE::STATUSCHEQUE)->AsInteger());
        if (!algum) return;
    }
    FTransacao->ContaCurrent = c;
    TnClientDataSet& linha = *DataSetDaGrade(grade);
    // A new line stays new: Enter on its value then confirms it as any new
    // line's (and saves a balanced transaction) rather than adding a line.
    const bool nova = linha.State() == TnDataSetState::Insert;
    AbrirChequesTransacao(grade, FDataOper, FDataOper, c->TipoMovimento, FTransacao->CodigoPessoaFin);
    if (!FTransacao->DesabilitarOrigem) {
        TnClientDataSet& cds = linha;
        // The cheques chosen may have changed the line, so the row is filled from it again, unless
        // the origin is blocked.
        preencherLinha(grade, *c);
        if (c->ValorConta.sign() > 0) {
            com(m_lendoLinha, [&] { cds.FieldByName(kVALOR)->SetValue(QVariant::fromValue(c->ValorConta)); });
            if (editando(cds) && !(nova && cds.State() == TnDataSetState::Insert)) cds.Post();
        } else {
            // No cheque gave the line a value, so the user is taken to the value field to type it.
            focar(grade, kVALOR);
        }
    }
    FTransacao->RecalcularTotais();
    MostrarTotais();
}

void TnDovraDPTransacao::RateioCentroCusto()
{
    const int grade = FTipoChamada;
    if (grade != gtOrigem && grade != gtDestino) return;
    TConta* c = contaDaLinha(grade);
    if (!c) return;
    // The split works on ContaCurrent, so it and the current line of the side are set before the
    // dialog opens; the split's rows are processed again after it closes.
    FTransacao->ContaCurrent = c;
    if (grade == gtOrigem) FTransacao->OrigemCurrent = c;
    else FTransacao->DestinoCurrent = c;
    AbrirRateioCentroCusto(grade);
    com(m_lendoLinha, [this] { FListaCds->ProcessarRateioCentroCusto(); });
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::Titulos()
{
    // Working copies for the title selection. What comes back different is applied below, so an
    // unchanged date or option does not mark the transaction as altered.
    QDate data = FDataOper;
    int porTitulo = FGerarUmaTransacaoPorTitulo;
    if (!nClasseRegistrada(QStringLiteral("TnDovraDPTransacaoTitulo"))) {
        if (FTransacao->ListaTitulosBaixar.isEmpty()) {
            nShowMessage(MsgRotinaIndisponivel());
            return;
        }
        // Without the title selection the titles handed over become origin
        // lines for their open balances.
        origensDaLista();
        // Emptied once turned into origin lines, so calling Titulos again does not add the same
        // titles twice.
        FTransacao->ListaTitulosBaixar.clear();
    } else {
        AbrirTitulos(data, porTitulo);
    }
    aplicarDataAlterada(data);
    // The option is taken back just when its parameter is enabled; a locked parameter keeps its
    // value whatever the selection returned.
    if (porTitulo != FGerarUmaTransacaoPorTitulo && Param(QStringLiteral("pGerarUmaTransacaoPorTitulo")).Enabled) {
        FGerarUmaTransacaoPorTitulo = porTitulo;
        Param(QStringLiteral("pGerarUmaTransacaoPorTitulo")).SetValue(QString::number(porTitulo));
        FTransacao->GerarUmaTransacaoPorTitulo = porTitulo == 1;
        if (!FTransacao->Origem().empty()) FTransacao->TemAlteracao = true;
    }
    DepoisTitulos();
}

void TnDovraDPTransacao::DepoisTitulos()
{
    QStringList pessoas;
    for (const auto& o : FTransacao->Origem()) {
        if (!o->Viva()) continue;
        const QString p = QString::number(o->Titulo.CodigoPessoaFin);
        // Collects each person once, and just from lines that settle a title, to find out below
        // whether all titles belong to one client.
        if (o->TemTitulo && !pessoas.contains(p)) pessoas << p;
        o->Operacao = 0;
    }
    // The grids must be filled before the loop below, which finds each origin's row by its hash.
    recarregarTela();
    if (FTransacao->HabilitarInsercaoOrigem)
        for (const auto& o : FTransacao->Origem()) {
            // Moving to the row matters: the split opened by checarCentroCusto works on the
            // current row, so each line has to be current while it is checked.
            if (!o->Viva() || !m_cdsOrigem->Locate(kHASHCODE, {o->HashCode})) continue;
            FTransacao->OrigemCurrent = o.get();
            AtualizarBotoesLinha();
            checarCentroCusto(o->CodigoConta);
        }
    bool temDestino = false;
    for (const auto& d : FTransacao->Destino())
        if (d->Viva()) temDestino = true;
    // A cash account is suggested just for a new transaction of purpose 1 that has a positive
    // origin total and no live destination, so an account already chosen is not disturbed.
    if (FTransacao->CodigoTransacao == 0 && FFinalidadeAcerto == 1 && FTransacao->TotalOrigem().sign() > 0 && !temDestino) {
        bool ok = false;
        // The join doubles as a test for a single client: "12" converts to 12, while "12;15" or an
        // empty list fails and the account is searched with client 0.
        const int cliente = pessoas.join(u';').toInt(&ok);
        const int conta = ContaCaixaContratoCliente(FCodigoEscrit, ok ? cliente : 0);
        if (conta > 0) {
            novaLinha(gtDestino);
            m_cdsDestino->FieldByName(kCODIGOCONTA)->SetValue(conta);
            // Marked as suggested before sairConta runs; ContaPesquisada later uses the mark to
            // tell whether the user kept this account or picked another.
            m_cdsDestino->FieldByName(kContaSugerida)->SetValue(1);
            FTipoChamada = gtDestino;
            try {
                sairConta(gtDestino);
            } catch (const EnException& e) {
                // A suggestion that fails its checks is reported without ending the title step;
                // the user stays on the destination and can type another account.
                nShowMessage(e.Message());
            }
            focar(gtDestino, kCODIGOCONTA);
            AtualizarBotoesLinha();
            return;
        }
    }
    focar(gtOrigem, kCODIGOCONTA);
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::aplicarDataAlterada(const QDate& data)
{
    if (!data.isValid() || data == FDataOper) return;
    // The old date must be formatted before FDataOper changes, since the header is updated by
    // searching for that text. If it is not found the header stays as it is.
    const QString antiga = FormatarData(FDataOper);
    FDataOper = data;
    Param(pDataOper).SetAsDate(data);
    FTransacao->DataTransacao = data;
    const int pos = m_cabecalho.indexOf(antiga);
    if (pos >= 0) m_cabecalho.replace(pos, antiga.size(), FormatarData(data));
    // With no origins there is nothing yet that a new date could alter, so the transaction is not
    // marked as changed.
    if (!FTransacao->Origem().empty()) FTransacao->TemAlteracao = true;
    atualizarForm();
    botoesAlterados();
}

// ------------------------------------------------------------ keyboard

bool TnDovraDPTransacao::TeclaDelete(int grade)
{
    TnClientDataSet* cds = DataSetDaGrade(grade);
    // False tells the caller the key was not handled. For the other grids it is true even when
    // nothing was removed, as with an empty grid, a blocked origin or a refused question.
    if (!cds || grade == gtOrigemUnif) return false;
    const bool vazio = cds->IsEmpty() && cds->State() != TnDataSetState::Insert;
    const bool travado = grade == gtOrigem && FTransacao->DesabilitarOrigem;
    if (!vazio && !travado) {
        const QString pergunta = grade == gtOrigem    ? nDovraSRemoverOrigem
                                 : grade == gtDestino ? nDovraSRemoverDestino
                                                      : nDovraSRemoverOrigemCalc;
        // The result is the position of the button pressed, so 0 is "Sim". Reordering the list
        // would change what gets confirmed.
        if (nMessageDlg(pergunta, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0) {
            removerLinha(grade);
            // Removing a line can leave additional accounts behind, so they are processed again;
            // the computed grid was already refreshed inside removerLinha.
            if (grade != gtOrigemCalc) com(m_lendoLinha, [this] { FListaCds->ProcessarContasAdicionaisOrigem(); });
        }
    }
    MostrarTotais();
    AtualizarBotoesLinha();
    return true;
}

void TnDovraDPTransacao::InserirLinha(int grade)
{
    if (grade != gtOrigem && grade != gtDestino) return;
    TnClientDataSet& cds = *DataSetDaGrade(grade);
    if (!cds.Active()) return;
    // Each side has its own limit: the origin may be blocked, and the destination may hold a
    // single row when there is one transaction per title.
    if (grade == gtOrigem ? FTransacao->DesabilitarOrigem : !destinoPodeCrescer()) return;
    FTipoChamada = grade;
    if (cds.State() == TnDataSetState::Insert && cds.FieldByName(kCODIGOCONTA)->AsInteger() <= 0) {
        // The new row is still there to be typed.
        focar(grade, kCODIGOCONTA);
        return;
    }
    // A pending row is posted before another is appended, so that its values reach its line
    // through lerLinha.
    if (editando(cds)) cds.Post();
    novaLinha(grade);
    MostrarTotais();
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::CtrlBaixoOrigem()
{
    // A new row with an account is kept and one without is dropped, so moving to the destinations
    // leaves no empty origin behind. An existing row in Edit is not touched here.
    if (m_cdsOrigem->State() == TnDataSetState::Insert) {
        if (m_cdsOrigem->FieldByName(kCODIGOCONTA)->AsInteger() > 0) m_cdsOrigem->Post();
        else m_cdsOrigem->Cancel();
    }
    FTransacao->RecalcularTotais();
    MostrarTotais();
    FTipoChamada = gtDestino;
    // A destination row is opened just when there is none, so going back and forth between the
    // grids does not pile up empty rows.
    if (m_cdsDestino->IsEmpty() && m_cdsDestino->State() != TnDataSetState::Insert) novaLinha(gtDestino);
    focar(gtDestino, kCODIGOCONTA);
}

void TnDovraDPTransacao::CtrlCimaDestino()
{
    if (m_cdsDestino->State() == TnDataSetState::Insert) {
        if (m_cdsDestino->FieldByName(kCODIGOCONTA)->AsInteger() > 0) m_cdsDestino->Post();
        else m_cdsDestino->Cancel();
    }
    FTransacao->RecalcularTotais();
    MostrarTotais();
    FTipoChamada = gtOrigem;
    // In a billing receipt the user works on the unified origins, so the focus goes there while
    // FTipoChamada stays gtOrigem.
    focar(FTransacao->EhRecebimentoFaturamento() ? gtOrigemUnif : gtOrigem, kCODIGOCONTA);
}

// Before a save: a row being typed is kept when it has a value, dropped else.
void TnDovraDPTransacao::lerLinhaAntesDeGravar()
{
    for (TnClientDataSet* cds : {m_cdsOrigem.get(), m_cdsDestino.get()}) {
        if (!cds || !editando(*cds)) continue;
        // Both a positive value and an account are required to keep the row. Cancelling a new row
        // also removes its line through the cancel handlers, while an edited one goes back to its
        // last posted values and keeps its line.
        if (cds->FieldByName(kVALOR)->AsDecimal().sign() > 0 && cds->FieldByName(kCODIGOCONTA)->AsInteger() > 0) cds->Post();
        else cds->Cancel();
    }
}
