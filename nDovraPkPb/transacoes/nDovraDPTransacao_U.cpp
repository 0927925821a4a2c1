/*
 * Drives a financial transaction from its parameters through entry to saving, cancelling or
 * deletion. Executar reads the parameters, prepares the TTransacao and TListaCds singletons, then
 * loads a stored transaction when the code is positive or starts a new entry. Gravar, Cancelar and
 * ExcluirTransacao end by preparing an empty transaction through the same helpers.
 * prepararEntidade has to come before carregarCaches and carregarTitulos, because it clears both
 * singletons. The buttons are plain records found by name, and the form hears of their changes
 * through a callback.
 */
#include "nDovraDPTransacao_U.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPTransacao);

namespace {

const QString pCodigoEscritTransacao = QStringLiteral("pCodigoEscrit");
const QString pCodigoAcerto = QStringLiteral("pCodigoAcerto");
const QString pTipoOper = QStringLiteral("pTipoOper");
const QString pGerarUmaTransacaoPorTituloTransacao = QStringLiteral("pGerarUmaTransacaoPorTitulo");
const QString pDataOperTransacao = QStringLiteral("pDataOper");
const QString pCodigoPessoaFinTransacao = QStringLiteral("pCodigoPessoaFin");
const QString pListaTitulosBaixar = QStringLiteral("pListaTitulosBaixar");

// The text before the next "|", dropped with the bar; the rest when there is
// no bar.
QString proximaParte(QString& resto)
{
    // From "10|20|30" this returns "10" and leaves "20|30". A text without a bar is returned whole
    // and leaves an empty rest, so a further call gives an empty string.
    const int bar = resto.indexOf(u'|');
    if (bar < 0) {
        const QString r = resto;
        resto.clear();
        return r;
    }
    const QString r = resto.left(bar);
    resto = resto.mid(bar + 1);
    return r;
}

QString nomeOrigemDado(int origem)
{
    // Values other than 2 and 3 fall to the default. The header asks for a name just when the
    // stored origin is above 0.
    switch (origem) {
    case 2: return QStringLiteral("Digitado");
    case 3: return QStringLiteral("Importado");
    default: return QStringLiteral("Automático");
    }
}

} // namespace

TnDovraDPTransacao::TnDovraDPTransacao() = default;
// DataModuleDestroy discards the documents too, so descartarDocumentos has to tolerate a second
// call.
TnDovraDPTransacao::~TnDovraDPTransacao() { descartarDocumentos(); }

// Entries are separated by semicolons and their parts by bars. "1|500|20|" gives office 1, header
// "500" and title "20", while "1|500|20" without the last bar gives an empty title. Blank entries
// are skipped, so a trailing semicolon does no harm.
QList<TListaBaixar> TnDovraDPTransacao::InterpretarListaTitulosBaixar(const QString& lista)
{
    QList<TListaBaixar> r;
    for (const QString& item : lista.split(u';')) {
        if (item.trimmed().isEmpty()) continue;
        QString resto = item;
        bool ok = false;
        const int escrit = proximaParte(resto).trimmed().toInt(&ok);
        // One office code that is not a number rejects the whole list, so no partial list is
        // returned.
        if (!ok) throw EnParam(pListaTitulosBaixar, nDovraSItemListaInvalido.arg(item));
        TListaBaixar b;
        b.CodigoEscrit = escrit;
        b.CodigoCabecalho = proximaParte(resto);
        // The title is only what a closing bar ends.
        const int bar = resto.indexOf(u'|');
        b.CodigoTitulo = bar < 0 ? QString() : resto.left(bar);
        r << b;
    }
    return r;
}

// The pointer leads into m_botoes and is valid until criarBotoes rebuilds the list. An unknown
// name gives nullptr, and callers here use the result directly, so their names must match those
// created below.
TnDovraDPTransacao::TBotao* TnDovraDPTransacao::Botao(const QString& nome)
{
    for (TBotao& b : m_botoes)
        if (b.Nome == nome) return &b;
    return nullptr;
}

void TnDovraDPTransacao::criarBotoes()
{
    auto b = [this](const char* nome, const char* caption, int imagem, const char* atalho, const char* classe,
                    std::function<void()> acao = {}) {
        TBotao x;
        x.Nome = QString::fromLatin1(nome);
        // Captions carry accents and are read as UTF-8, unlike the plain ASCII names and
        // shortcuts.
        x.Caption = QString::fromUtf8(caption);
        x.Imagem = imagem;
        x.Atalho = QString::fromLatin1(atalho);
        x.Classe = QString::fromLatin1(classe);
        // The fallback copies the class name into the lambda, because x itself is moved into the
        // list on the next line.
        x.Acao = acao ? std::move(acao) : [this, c = x.Classe] { abrirDialogo(c); };
        m_botoes.push_back(std::move(x));
    };
    m_botoes.clear();
    b("btnExcluirTransacao", "Excluir Transação", 6, "Ctrl+Shift+E", "", [this] { ExcluirTransacao(); });
    b("btnDetalhamento", "Detalhamento", 100, "F6", "TnDovraDPTransacaoDetalhamento", [this] { Detalhamento(); });
    b("btnTitulos", "Títulos", 115, "Ctrl+Shift+T", "TnDovraDPTransacaoTitulo", [this] { Titulos(); });
    b("btnCheques", "Cheques", 74, "Ctrl+Shift+Q", "TnDovraDPTransacaoCheque", [this] { Cheques(); });
    b("btnIntegracaoContabil", "Integração Contábil", 122, "Ctrl+I", "", [this] { AbrirIntegracaoContabil(); });
    b("btnRateioCentroCusto", "Rateio Centros de Custo Financeiro", 35, "Ctrl+Shift+U", "TnDovraDPTransacaoRateioCentroCusto",
      [this] { RateioCentroCusto(); });
    b("btnTitulosIntegracao", "Títulos Integração", 160, "Ctrl+Shift+L", "", [this] { TitulosIntegracao(); });
    b("btnDocumentos", "Documentos Diversos", 67, "Ctrl+Shift+D", "TnDovraDMDOVRAACERTODOC", [this] { Documentos(); });
    b("btnImprimirRecibo", "Imprimir Recibo", 43, "Ctrl+Shift+I", "", [this] { ImprimirRecibo(); });
    // Both start hidden, and Executar decides on each run whether they appear.
    Botao(QStringLiteral("btnTitulosIntegracao"))->Visible = false;
    Botao(QStringLiteral("btnImprimirRecibo"))->Visible = false;
}

void TnDovraDPTransacao::botoesAlterados()
{
    if (OnBotoesAlterados) OnBotoesAlterados();
}

void TnDovraDPTransacao::atualizarForm()
{
    if (Form()) Form()->AtualizarParametros();
}

void TnDovraDPTransacao::abrirDialogo(const QString& classe)
{
    // An empty or unregistered class name ends in a message, before any module is created.
    if (classe.isEmpty() || !nClasseRegistrada(classe)) {
        nShowMessage(nDovraSRotinaIndisponivel);
        return;
    }
    TnDMGuard guarda(CriarDMNovo(classe));
    if (auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get())) nMostrarProcessoModal(*p, 1000, 700);
    else if (guarda.get()) nMostrarFormModal(guarda.get());
}

// ------------------------------------------------------------- creation

void TnDovraDPTransacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    FModoAjusteHistoricos = false;
    criarBotoes();
    FTransacao = &TTransacao::GetInstance();
    FListaCds = &TListaCds::GetInstance();
    criarDataSets();
    // aoMudarCodigo goes first because it may replace the operation type, which the per-title rule
    // then reads.
    Param(pCodigoAcerto).OnChange = [this](TnParamItem&) {
        aoMudarCodigo();
        regraTransacaoPorTitulo();
        atualizarForm();
    };
    Param(pTipoOper).OnChange = [this](TnParamItem&) {
        regraTransacaoPorTitulo();
        atualizarForm();
    };
    // Product 0 lets the user choose the office and insists on it. For other products the
    // parameter stays as it was defined.
    if (PegarProduto() == 0) {
        Param(pCodigoEscritTransacao).Visible = true;
        Param(pCodigoEscritTransacao).Required = true;
    }
    // Sets the starting state, since no change event has fired yet.
    regraTransacaoPorTitulo();
}

void TnDovraDPTransacao::DataModuleDestroy()
{
    descartarDocumentos();
    if (m_integracao) {
        // The entity's pointer is cleared before the module is destroyed so it never dangles, and
        // just when it is this module's own.
        if (FTransacao && static_cast<TnDataModule*>(FTransacao->DMIntegracaoCtb) == m_integracao) FTransacao->DMIntegracaoCtb = nullptr;
        DestruirDMDefinitivo(m_integracao);
        m_integracao = nullptr;
    }
    // The list is told to forget the screen data sets before it is destroyed. The existence test
    // comes first, so GetInstance is called on an object already there.
    if (TListaCds::ExisteObjeto()) TListaCds::GetInstance().SetDataSetsTela(nullptr, nullptr, nullptr, nullptr, nullptr);
    // The members are nulled before the singletons go, so FecharJanela and lerParametros find null
    // instead of a stale pointer.
    FTransacao = nullptr;
    FListaCds = nullptr;
    TTransacao::Destruir();
    TListaCds::Destruir();
    TnDMPowerParam::DataModuleDestroy();
}

void TnDovraDPTransacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) nExecutarGancho(GanchoFormTransacao, *this, form);
    // The rule is applied again now that the form has been configured.
    regraTransacaoPorTitulo();
}

// --------------------------------------------------------- parameters

void TnDovraDPTransacao::aoMudarCodigo()
{
    const int codigo = Param(pCodigoAcerto).GetAsInteger();
    // Set before the early return below, so clearing the code makes the operation type selectable
    // again. A stored transaction keeps its own type.
    Param(pTipoOper).Enabled = codigo == 0;
    const int escrit = Param(pCodigoEscritTransacao).GetAsInteger();
    if (codigo <= 0 || escrit <= 0) return;
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? AND CODIGOACERTO = ?"), {escrit, codigo});
    const int finalidade = VarToIntDef(PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::FINALIDADEACERTO, cond), 0);
    // A missing row or a null purpose becomes 0 and leaves the type and date parameters as they
    // were.
    if (finalidade <= 0) return;
    Param(pTipoOper).SetValue(QString::number(finalidade));
    const QVariant data = PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::DATAACERTO, cond);
    // The stored date is offered as the operation date. If the user then changes it, Executar
    // marks the transaction as altered.
    if (!data.isNull() && data.toDate().isValid()) Param(pDataOperTransacao).SetAsDate(data.toDate());
}

void TnDovraDPTransacao::regraTransacaoPorTitulo()
{
    TnParamItem& p = Param(pGerarUmaTransacaoPorTituloTransacao);
    // One transaction per title is a choice for new entries alone, and just for the operation
    // types the helper accepts.
    const bool habilitar = Param(pCodigoAcerto).GetAsInteger() == 0 &&
                           HabilitarParamTransaoPorTitulo(Param(pTipoOper).GetAsInteger());
    p.Enabled = habilitar;
    p.Required = habilitar;
    // Resetting to "0" keeps an earlier choice from reaching lerParametros while the parameter is
    // disabled.
    if (!habilitar) p.SetValue(QStringLiteral("0"));
}

void TnDovraDPTransacao::lerParametros()
{
    FCodigoEscrit = Param(pCodigoEscritTransacao).GetAsInteger();
    FCodigoPessoa = Param(pCodigoPessoaFinTransacao).GetAsInteger();
    FCodigoAcerto = Param(pCodigoAcerto).GetAsInteger();
    FFinalidadeAcerto = Param(pTipoOper).GetAsInteger();
    FDataOper = Param(pDataOperTransacao).GetAsDate();
    FGerarUmaTransacaoPorTitulo = Param(pGerarUmaTransacaoPorTituloTransacao).GetAsInteger();
    // ValidarDado and Executar both call this method. The first call moves the list into the field
    // and empties the parameter, so the second must leave a filled field alone or the list would
    // be lost.
    if (FListaTitulosBaixar.trimmed().isEmpty()) {
        // A list handed in by a caller is used once.
        FListaTitulosBaixar = Param(pListaTitulosBaixar).GetAsString();
        Param(pListaTitulosBaixar).SetValue(QVariant());
    }
    if (FTransacao) FTransacao->DataTransacao = FDataOper;
}

void TnDovraDPTransacao::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    lerParametros();
    if (FCodigoAcerto < 1) {
        // The rights are asked by number: 1 for a new transaction, 0 for opening a stored one, 2
        // in Gravar for changing one and 3 in ExcluirTransacao.
        ValidarUsuarioTemDireito(1, FFinalidadeAcerto);
        const QVariant inicio = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::DATAINICIOUTILDOVRA,
                                                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCodigoEscrit}));
        // A null or invalid start date sets no limit. The comparison is strict: with a start on
        // the 10th, an operation on the 9th is refused and one on the 10th passes.
        if (!inicio.isNull() && inicio.toDate().isValid() && inicio.toDate() > FDataOper)
            throw EnParam(pDataOperTransacao, TDovraMensagens::DataMenorQueInicialControleCaixa());
        return;
    }
    ValidarUsuarioTemDireito(0, FFinalidadeAcerto);
    QSqlQuery q = nDMConexao().Executar(TListaCds::GetSQLDovraAcerto(), {FCodigoEscrit, FCodigoAcerto});
    if (!q.next()) throw EnParam(pCodigoAcerto, TDovraMensagens::TransacaoNaoLocalizada());
    const int tipo = q.value(3).toInt();
    const int finalidade = q.value(4).toInt();
    // The values are already copied, so the query can be closed before the checks that may throw.
    q.finish();
    if (tipo == 2) throw EnParam(pCodigoAcerto, TDovraMensagens::NaoEhTransacao());
    // The stored purpose wins over the one in the parameter. The fields are read again afterwards
    // so that FFinalidadeAcerto agrees with it.
    Param(pTipoOper).SetValue(QString::number(finalidade));
    lerParametros();
}

// ------------------------------------------------------------- the entity

void TnDovraDPTransacao::prepararEntidade()
{
    if (!FTransacao) FTransacao = &TTransacao::GetInstance();
    if (!FListaCds) FListaCds = &TListaCds::GetInstance();
    // Both singletons outlive a single transaction, so whatever the previous one left is cleared
    // before the new values are set.
    FTransacao->Clear();
    FListaCds->Clear();
    const int produto = PegarProduto();
    // Product 0 with purpose 1 starts as type 7 and other combinations as type 1. Product 0 with
    // purpose 2, for example, gives 1.
    FTransacao->TipoAcerto = produto == 0 && FFinalidadeAcerto == 1 ? 7 : 1;
    if (FTransacao->TipoAcerto == 7) {
        const QString acertoRecebida = QStringLiteral("DOVRAACERTOCXFINCR A JOIN CONTARECEBIDA CRB ON CRB.CODIGOESCRIT=A.CODIGOESCRIT "
                                                      "AND CRB.NUMERODCTOCR=A.NUMERODCTOCR AND CRB.SEQCR=A.SEQCR");
        // A new transaction is editable. A stored one is editable if at least one received account
        // linked to it has ORIGEMDADO 4; without such a row the lookup is null and Executar locks
        // the origins.
        FTransacao->EhIntegrFatEditavel =
            FCodigoAcerto <= 0 ||
            !PegarValorCampo(acertoRecebida, QStringLiteral("1"),
                             TnCondicao(QStringLiteral("A.CODIGOESCRIT=? AND A.CODIGOACERTO=? AND CRB.ORIGEMDADO=4"),
                                        {FCodigoEscrit, FCodigoAcerto}))
                 .isNull();
    }
    FTransacao->ListaTitulosBaixar.clear();
    if (!FListaTitulosBaixar.trimmed().isEmpty())
        FTransacao->ListaTitulosBaixar = InterpretarListaTitulosBaixar(FListaTitulosBaixar);
    FTransacao->CodigoEscrit = FCodigoEscrit;
    FTransacao->CodigoTransacao = FCodigoAcerto;
    FTransacao->DataTransacao = FDataOper;
    FTransacao->FinalidadeAcerto = FFinalidadeAcerto;
    // Origin and destination carry opposite signs. Purpose 2 gives origin 1 and destination -1;
    // purposes 1 and 3 give -1 and 1.
    FTransacao->TipoMovCaixaOrg = FFinalidadeAcerto == 2 ? 1 : -1;
    FTransacao->TipoMovCaixaDst = -FTransacao->TipoMovCaixaOrg;
}

void TnDovraDPTransacao::carregarCaches()
{
    // Cheques are read again on every call, while the sets below are loaded just when they are
    // absent.
    FListaCds->CarregarCheque(FCodigoEscrit);
    if (!FListaCds->CdsDovraConta) FListaCds->CarregarDovraConta();
    if (!FListaCds->CdsDovraCotacao) FListaCds->CarregarDovraCotacao();
    if (!FListaCds->CdsContaBanc) FListaCds->CarregarContaBanc(FCodigoEscrit);
    if (!FListaCds->CdsCfgFinanceiro) FListaCds->CarregarCfgFinanceiro(FCodigoEscrit);
    if (PegarProduto() == 0 && !FListaCds->CdsCfgEscritorio) FListaCds->CarregarCfgEscritorio(FCodigoEscrit);
    if (!FListaCds->CdsDovraContaCusto) FListaCds->CarregarDovraContaCusto();
    if (!FListaCds->CdsDovraCentroCusto) FListaCds->CarregarDovraCentroCusto();
    if (!FListaCds->CdsDovraContaRateioRest) FListaCds->CarregarDovraContaRateioRest();
    if (!FListaCds->CdsDovraContaRateioAut) FListaCds->CarregarDovraContaRateioAut();
    // The cost-centre flag follows the configuration on every opening and save.
    FTransacao->TemRateioCentroCusto = FListaCds->TemRateioCentroCusto(FCodigoEscrit, FDataOper);
}

void TnDovraDPTransacao::carregarTitulos()
{
    // Purpose 3 works without titles, so their set is closed instead of loaded. The other purposes
    // load theirs by office and person.
    if (FFinalidadeAcerto == 3) FListaCds->FecharTitulos();
    else FListaCds->CarregarDovraContaRecPag(FFinalidadeAcerto, FCodigoEscrit, FCodigoPessoa);
}

void TnDovraDPTransacao::listarMensagens()
{
    // The displayed list is replaced, not extended. That is why Gravar adds its success message
    // after calling this method.
    LimparMsgLista();
    for (const TMensagem& m : FTransacao->ListaMensagens)
        if (!m.Texto.trimmed().isEmpty()) Msg(m.Tipo, m.Texto);
    if (Form()) Form()->AtualizarMensagens();
}

void TnDovraDPTransacao::aplicarBloqueio()
{
    const bool bloqueado = FTransacao->DesabilitarOrigem;
    // This method can disable deletion but does not enable it again, so callers set the button's
    // state beforehand. Type 7 keeps that state even when its origins are locked.
    if (bloqueado && FTransacao->TipoAcerto != 7) Botao(QStringLiteral("btnExcluirTransacao"))->Enabled = false;
    TBotao* titulos = Botao(QStringLiteral("btnTitulos"));
    switch (FFinalidadeAcerto) {
    case 1: titulos->Caption = QStringLiteral("Contas a Receber"); titulos->Imagem = 186; break;
    case 2: titulos->Caption = QStringLiteral("Contas a Pagar"); titulos->Imagem = 185; break;
    default: titulos->Caption = QStringLiteral("Desativado"); titulos->Imagem = 115; break;
    }
    // Titles need an unlocked origin and a purpose other than 3, whereas cheques depend on the
    // lock alone.
    titulos->Enabled = !bloqueado && FFinalidadeAcerto != 3;
    Botao(QStringLiteral("btnCheques"))->Enabled = !bloqueado;
    botoesAlterados();
}

void TnDovraDPTransacao::escreverCabecalho()
{
    m_status.clear();
    QString h;
    const TnParamItem& escrit = Param(pCodigoEscritTransacao);
    // The office appears in the header just when the user can see and change its parameter.
    if (escrit.Enabled && escrit.Visible) h = QStringLiteral("Escritório: %1 | ").arg(FCodigoEscrit);
    h += QStringLiteral("Operação: %1 | ").arg(TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(FFinalidadeAcerto));
    h += QStringLiteral("Data: ") + FormatarData(FDataOper);
    if (FCodigoAcerto <= 0) {
        h += QStringLiteral(" | Origem Dado: Digitado");
    } else {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select DATAHORAALTERACAO, CODIGOUSUARIO, ORIGEMDADO from DOVRAACERTO "
                                                           "where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                                            {FCodigoEscrit, FCodigoAcerto});
        if (q.next()) {
            // The three values are copied before finish, since the query's row is gone after that.
            const QDateTime quando = q.value(0).toDateTime();
            const int usuario = q.value(1).toInt();
            const int origem = q.value(2).toInt();
            q.finish();
            // A null or zero origin adds nothing to the header, rather than falling into the
            // default name.
            if (origem > 0) h += QStringLiteral(" | Origem Dado: ") + nomeOrigemDado(origem);
            if (quando.isValid())
                m_status = QStringLiteral("Última Alteração de %1 em %2")
                               .arg(NomeUsuario(usuario), quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        }
    }
    m_cabecalho = h;
    botoesAlterados();
}

// A new entry: on opening, the title selection opens for receipts and
// payments with open titles (after a save or a cancel it opens only from its
// button); then the destination takes the focus when a suggested destination
// exists, else a new origin row.
void TnDovraDPTransacao::iniciarLancamento(bool abrirTitulos)
{
    // No new entry is started while the histories are being adjusted.
    if (FModoAjusteHistoricos) return;
    FTipoChamada = gtOrigem;
    FTransacao->TipoMovCaixaOrg = FFinalidadeAcerto == 2 ? 1 : -1;
    FTransacao->TipoMovCaixaDst = -FTransacao->TipoMovCaixaOrg;
    bool titulos = false;
    TListaCds& l = *FListaCds;
    if ((FFinalidadeAcerto == 1 || FFinalidadeAcerto == 2) && l.CdsTitulos && !l.CdsTitulos->IsEmpty()) {
        if (FCodigoPessoa > 0) FTransacao->CodigoPessoaFin = FCodigoPessoa;
        const bool registrada = nClasseRegistrada(QStringLiteral("TnDovraDPTransacaoTitulo"));
        // A list handed in goes to Titulos even without a form. Otherwise three things are needed:
        // an opening run, a form and a registered selection class.
        if (!FTransacao->ListaTitulosBaixar.isEmpty() || (abrirTitulos && Form() && registrada)) {
            Titulos();
            titulos = true;
        }
    }
    if (!titulos) recarregarTela();
    // When a receipt already has a positive origin total, entry continues at the destination. The
    // focus is moved here just when Titulos did not run.
    if (FFinalidadeAcerto == 1 && FTransacao->TotalOrigem().sign() > 0) {
        FTipoChamada = gtDestino;
        if (!titulos) focar(gtDestino, QStringLiteral("CODIGOCONTA"));
    } else if (FTransacao->EhRecebimentoFaturamento()) {
        // Its origins come from the titles only: the unified grid shows them.
        FTipoChamada = gtOrigemUnif;
        focar(gtOrigemUnif, QStringLiteral("CODIGOCONTA"));
    } else if (!FTransacao->DesabilitarOrigem) {
        FTipoChamada = gtOrigem;
        novaLinha(gtOrigem);
    }
    AtualizarBotoesLinha();
}

// Turns each listed title found in the open title set into an origin of the transaction. A title
// that is not found adds nothing.
void TnDovraDPTransacao::origensDaLista()
{
    TListaCds& l = *FListaCds;
    TnClientDataSet* t = l.CdsTitulos;
    if (!t) return;
    for (const TListaBaixar& b : FTransacao->ListaTitulosBaixar) {
        for (t->First(); !t->Eof(); t->Next()) {
            auto v = [t](int i) { return t->Field(i)->Value(); };
            // A title must match the office and the trimmed title code; the inner loop ends at the
            // first full match.
            if (v(l.TitCodigoEscrit).toInt() != b.CodigoEscrit) continue;
            if (v(l.TitCodigoTitulo).toString().trimmed() != b.CodigoTitulo.trimmed()) continue;
            const bool faturamento = v(l.TitOrigem).toInt() == 1;
            // Titles with TitOrigem 1 are matched without the header code. With others, header
            // "500" in the list does not match a title under header "501".
            if (!faturamento && v(l.TitCodigoCabecalho).toString().trimmed() != b.CodigoCabecalho.trimmed()) continue;
            // A title that already has origins is passed over, so listing it twice still yields
            // one origin.
            if (!FTransacao->PegarContasOrigemTitulo(v(l.TitCodigoCabecalho).toString(), v(l.TitCodigoTitulo).toString()).isEmpty())
                break;
            TConta& c = FTransacao->AddOrigem();
            c.SetCodigoConta(v(l.TitCodigoConta).toInt());
            // The origin takes what is still open, not the full value. A title of 100.00 with
            // 40.00 left gives an origin of 40.00, while Titulo.Valor keeps 100.00.
            const Decimal saldo = Decimal::fromVariant(v(l.TitSaldo), 2).round(2);
            c.SetValorConta(saldo);
            c.ValorTotal = saldo;
            c.ModoLcto = 1;
            c.TemTitulo = true;
            TTitulo& ti = c.Titulo;
            ti.CodigoEscrit = b.CodigoEscrit;
            ti.CodigoTransacao = FTransacao->CodigoTransacao;
            ti.CodigoCabecalho = v(l.TitCodigoCabecalho).toString();
            ti.CodigoTitulo = v(l.TitCodigoTitulo).toString();
            // The title's sign follows the purpose: -1 for payables and 1 for receivables. The
            // origin kind below also tells billing receivables from the others.
            ti.TipoTitulo = FFinalidadeAcerto == 2 ? -1 : 1;
            ti.TitOrigem = FFinalidadeAcerto == 2 ? otContaPagar : (faturamento ? otContaReceberFat : otContaReceberDovra);
            ti.CodigoPessoaFin = v(l.TitCODIGOPESSOAFIN).toInt();
            ti.NomePessoa = v(l.TitNome).toString();
            ti.CodigoConta = c.CodigoConta;
            ti.Documento = v(l.TitDocumento).toString();
            ti.Lancamento = v(l.TitLcto).toDate();
            ti.Vencimento = v(l.TitVencto).toDate();
            ti.Valor = Decimal::fromVariant(v(l.TitValor), 2).round(2);
            ti.Saldo = saldo;
            ti.Observacao = v(l.TitHistorico).toString();
            c.ConverterObservacao(1, 1);
            break;
        }
    }
    // The totals are computed once, after the last origin has been added.
    FTransacao->RecalcularTotais();
}

// ---------------------------------------------------------------- runs

bool TnDovraDPTransacao::FecharJanela()
{
    // True lets the caller go on. Without a transaction or pending changes it comes at once, with
    // no question asked.
    if (!FTransacao || !FTransacao->TemAlteracao) return true;
    // The dialog returns the index of the chosen button, so 0 is "Sim". Other answers give false,
    // and Executar then stops with the pending transaction untouched.
    if (nMessageDlg(nDovraSAlteracoesPendentes, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return false;
    Gravar();
    return true;
}

void TnDovraDPTransacao::Executar()
{
    TnDMPowerParam::Executar();
    FModoAjusteHistoricos = false;
    FTransacao->HabilitarInsercaoOrigem = true;
    FTransacao->HabilitarInsercaoDestino = true;
    // A counter that differs after FecharJanela shows that a save took place on the way.
    const int gravacoesAntes = m_gravacoes;
    // This question has to come before the documents, the open edits and the entity are discarded
    // below.
    if (!FecharJanela()) return;
    descartarDocumentos();
    FTransacao->DesabilitarOrigem = false;
    cancelarEdicoes();
    lerParametros();
    m_cdsAcerto = {FCodigoEscrit, FCodigoAcerto};
    LimparMsgLista();
    // The transaction saved on the way keeps its word.
    if (m_gravacoes != gravacoesAntes) Msg(ntMsgInformacao, nDovraSTransacaoGravada.arg(m_gravada));
    prepararEntidade();
    FTransacao->GerarUmaTransacaoPorTitulo = FGerarUmaTransacaoPorTitulo == 1;
    carregarCaches();
    if (FCodigoAcerto > 0) {
        try {
            // Messages collected while loading are listed even when it throws; the exception then
            // continues to the caller.
            FTransacao->CarregarTransacao();
        } catch (...) {
            listarMensagens();
            throw;
        }
        listarMensagens();
    }
    carregarTitulos();
    // The title columns of the origins are shown except for movements.
    for (const char* c : {"CODIGOTITULO", "DESCRTITULO"})
        m_cdsOrigem->FieldByName(QString::fromLatin1(c))->Visible = FFinalidadeAcerto != 3;
    escreverCabecalho();
    // Cleared before the new entry starts, so origins brought in by a title list can still count
    // as pending changes.
    FTransacao->TemAlteracao = false;
    if (FCodigoAcerto <= 0) {
        iniciarLancamento(true);
    } else {
        recarregarTela();
        FTipoChamada = gtOrigem;
        focar(FTransacao->EhRecebimentoFaturamento() ? gtOrigemUnif : gtOrigem, QStringLiteral("CODIGOCONTA"));
    }
    // The list handed in is written off once.
    FListaTitulosBaixar.clear();
    Botao(QStringLiteral("btnExcluirTransacao"))->Enabled = FTransacao->CodigoTransacao > 0;
    const int tipo = FTransacao->TipoAcerto;
    // Types 5, 6 and 8 lock the origins, and 7 does so when it is not editable. Type 1 stays open.
    // The integration button below covers the whole range from 5 to 8.
    FTransacao->DesabilitarOrigem = tipo == 5 || tipo == 6 || tipo == 8 || (tipo == 7 && !FTransacao->EhIntegrFatEditavel);
    Botao(QStringLiteral("btnTitulosIntegracao"))->Visible = tipo >= 5 && tipo <= 8;
    const int produto = PegarProduto();
    // A receipt needs a stored transaction. Product 2 offers it for purposes 1 and 2, product 0
    // for purpose 2 alone.
    Botao(QStringLiteral("btnImprimirRecibo"))->Visible =
        FCodigoAcerto > 0 && ((produto == 2 && (FFinalidadeAcerto == 1 || FFinalidadeAcerto == 2)) ||
                              (produto == 0 && FFinalidadeAcerto == 2));
    // Reads DesabilitarOrigem and may disable the delete button, so it must follow the lines that
    // set both.
    aplicarBloqueio();
    if (FCodigoAcerto > 0) {
        if (FTransacao->DataTransacao != FDataOper) {
            // Saving moves the transaction to the new date.
            FTransacao->DataTransacao = FDataOper;
            FTransacao->TemAlteracao = true;
        }
        Botao(QStringLiteral("btnDocumentos"))->Enabled = true;
    }
    // Insertion was open while the transaction was loaded and its first row prepared. From here on
    // just purpose 3 keeps it.
    FTransacao->HabilitarInsercaoOrigem = FFinalidadeAcerto == 3;
    FTransacao->HabilitarInsercaoDestino = FFinalidadeAcerto == 3;
    FListaCds->EnableOrigem();
    FListaCds->EnableDestino();
    MostrarTotais();
    AtualizarBotoesLinha();
}

void TnDovraDPTransacao::cancelarEdicoes()
{
    // The data sets may not exist or be open yet, and Cancel is called just on one that is in Edit
    // or Insert state.
    for (TnClientDataSet* c : {m_cdsOrigem.get(), m_cdsDestino.get()})
        if (c && c->Active() && (c->State() == TnDataSetState::Edit || c->State() == TnDataSetState::Insert)) c->Cancel();
}

void TnDovraDPTransacao::actGravarExecute() { Gravar(); }

void TnDovraDPTransacao::AoFecharForm()
{
    // Closing discards what the user declined to save.
    FecharJanela();
}

void TnDovraDPTransacao::Gravar()
{
    // The right to change applies to stored transactions; a new one was checked in ValidarDado.
    if (FCodigoAcerto > 0) ValidarUsuarioTemDireito(2, FFinalidadeAcerto);
    // The open cell editor is closed first and its row read next, so that a value still being
    // typed takes part in the validation.
    if (OnEncerrarEdicao) OnEncerrarEdicao();
    lerLinhaAntesDeGravar();
    FTransacao->ValidarTransacao();
    // ValidarTransacao reports through the message list, and a single message stops the save with
    // the entry left on screen.
    if (!FTransacao->ListaMensagens.isEmpty()) {
        listarMensagens();
        return;
    }
    // The documents are stored in the transaction's own save.
    FTransacao->GravarComATransacao = gravacaoDocumentos();
    FTransacao->Salvar();
    // The callback belongs to this one save and must not run with the next.
    FTransacao->GravarComATransacao = nullptr;
    FListaTitulosBaixar.clear();
    listarMensagens();
    // After a failed save the documents, the data and the change flag stay, so the user can
    // correct the entry and try again.
    if (!FTransacao->OperacaoSucesso) return;
    FTransacao->TemAlteracao = false;
    descartarDocumentos();
    // The code is kept here because prepararEntidade resets the entity to code 0 further down.
    m_gravada = FTransacao->CodigoTransacao;
    ++m_gravacoes;
    Msg(ntMsgInformacao, nDovraSTransacaoGravada.arg(m_gravada));
    if (Form()) Form()->AtualizarMensagens();
    // Still points at the saved transaction, although the parameter and FCodigoAcerto are emptied
    // for the next entry.
    m_cdsAcerto = {FCodigoEscrit, FTransacao->CodigoTransacao};
    Param(pCodigoAcerto).SetValue(QVariant());
    FCodigoAcerto = 0;
    // A copy is needed because prepararEntidade clears the entity. The messages are put back
    // afterwards.
    const QList<TMensagem> mensagens = FTransacao->ListaMensagens;
    prepararEntidade();
    FTransacao->ListaMensagens = mensagens;
    carregarCaches();
    carregarTitulos();
    Botao(QStringLiteral("btnDocumentos"))->Enabled = false;
    Botao(QStringLiteral("btnExcluirTransacao"))->Enabled = false;
    aplicarBloqueio();
    escreverCabecalho();
    // Passing false keeps the title selection from opening by itself after each save. The flag is
    // then cleared, so the fresh row does not count as a change.
    iniciarLancamento(false);
    FTransacao->TemAlteracao = false;
}

void TnDovraDPTransacao::Cancelar()
{
    cancelarEdicoes();
    descartarDocumentos();
    Param(pCodigoAcerto).SetValue(QVariant());
    // Read after the code is emptied, so FCodigoAcerto becomes 0 and prepararEntidade builds a new
    // transaction.
    lerParametros();
    prepararEntidade();
    FTransacao->TemAlteracao = false;
    Botao(QStringLiteral("btnDocumentos"))->Enabled = false;
    Botao(QStringLiteral("btnExcluirTransacao"))->Enabled = false;
    // The lock of the cancelled transaction is lifted first, so that aplicarBloqueio can enable
    // the title and cheque buttons again.
    FTransacao->DesabilitarOrigem = false;
    aplicarBloqueio();
    carregarCaches();
    carregarTitulos();
    escreverCabecalho();
    iniciarLancamento(false);
    FTransacao->TemAlteracao = false;
}

void TnDovraDPTransacao::ExcluirTransacao()
{
    ValidarUsuarioTemDireito(3, FFinalidadeAcerto);
    // The button's state is tested here as well, so a call that does not come from the button
    // obeys the same lock.
    if (!Botao(QStringLiteral("btnExcluirTransacao"))->Enabled) return;
    if (nMessageDlg(nDovraSRemoverTransacao, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return;
    FTransacao->ListaMensagens.clear();
    FTransacao->ValidarDeletar();
    // As in Gravar, any validation message ends the operation before the database is touched by
    // Deletar.
    if (!FTransacao->ListaMensagens.isEmpty()) {
        listarMensagens();
        return;
    }
    FTransacao->Deletar();
    listarMensagens();
    // A failed deletion leaves the transaction open, with its messages listed.
    if (!FTransacao->OperacaoSucesso) return;
    Param(pCodigoAcerto).SetValue(QVariant());
    FCodigoAcerto = 0;
    lerParametros();
    m_cdsAcerto = {FCodigoEscrit, 0};
    prepararEntidade();
    carregarCaches();
    carregarTitulos();
    escreverCabecalho();
    recarregarTela();
    // Unlike Gravar and Cancelar, this path starts no new entry, so the buttons that need a
    // transaction are switched off.
    for (const char* b : {"btnExcluirTransacao", "btnRateioCentroCusto", "btnIntegracaoContabil", "btnDetalhamento",
                          "btnDocumentos"})
        Botao(QString::fromLatin1(b))->Enabled = false;
    FTransacao->TemAlteracao = false;
    botoesAlterados();
}

bool TnDovraDPTransacao::AbrirTransacao(int codigoEscrit, int codigoAcerto, int tipoOper, const QDate& dataOper,
                                        int codigoPessoaFin, const QString& listaTitulosBaixar)
{
    // The office is set before the code, because the code's change handler looks the transaction
    // up by both. Type and date follow, so the caller's values replace those the lookup filled in.
    Param(pCodigoEscritTransacao).SetAsInteger(codigoEscrit);
    // Codes of 0 or below empty the parameter, which means a new transaction. The person is
    // treated the same way.
    Param(pCodigoAcerto).SetValue(codigoAcerto > 0 ? QVariant(codigoAcerto) : QVariant());
    // A type of 0 or below keeps the current one, which may have just come from the stored
    // transaction.
    if (tipoOper > 0) Param(pTipoOper).SetValue(QString::number(tipoOper));
    Param(pDataOperTransacao).SetAsDate(dataOper);
    Param(pCodigoPessoaFinTransacao).SetValue(codigoPessoaFin > 0 ? QVariant(codigoPessoaFin) : QVariant());
    Param(pListaTitulosBaixar).SetValue(listaTitulosBaixar.isEmpty() ? QVariant() : QVariant(listaTitulosBaixar));
    atualizarForm();
    return ExecutarProcesso();
}
