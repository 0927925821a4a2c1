/*
 * Turns the movements of a statement entity into display rows of an in-memory dataset and opens
 * what lies behind a row. ValidarDado first copies the parameters into members; Executar then has
 * the derived class build the entity from them, loads its items and fills the rows. FSaldoAnterior
 * carries the running balance from row to row and restarts at each new person, so the items must
 * arrive grouped by person. The settlement and header codes stored in each row later decide what
 * Ctrl+Enter opens. The report is fed by the same members, so it repeats the period and persons
 * last validated.
 */
#include "nDovraDPConsultaExtrato.h"
#include "nDovraRRExtrato.h"
#include "transacoes/ExtratoPessoa.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormResource.h"
#include "data/nConexao.h"
#include "campos/DOVRAACERTO.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Item positions of the statement entity.
enum : int {
    // These positions must follow the entity's column order; a column inserted in the middle
    // shifts every later one.
    kItemEscrit = 0, kItemNomeEmpresa, kItemInscricao, kItemPessoa, kItemNomePessoa, kItemData, kItemHistorico,
    kItemDocumento, kItemValor, kItemNatureza, kItemAcerto, kItemCabecalho
};
// Field positions of the statement dataset (as its resource lists them).
enum : int {
    // The first eight positions equal those of the items, then the two lists part: value and
    // nature become debit, credit and balance, so position 10 is the settlement in an item but the
    // balance in a row.
    kCampoEscrit = 0, kCampoNomeEmpresa, kCampoInscricao, kCampoPessoa, kCampoNomePessoa, kCampoData, kCampoHistorico,
    kCampoDocumento, kCampoDebito, kCampoCredito, kCampoSaldo, kCampoAcerto, kCampoCabecalho
};

TnDMPowerParam* criarPorNome(const QString& classe, const QString& sufixo = QString())
{
    // The cast also gives null for a class that exists but is no TnDMPowerParam, so the message
    // below covers both cases.
    auto* dm = dynamic_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, sufixo));
    if (!dm) throw EnException(QStringLiteral("Classe '%1' não registrada").arg(classe));
    return dm;
}

// A parameter of the current selection (null when it has none or it is
// empty).
const TnParamSelecao* paramSelecao(const QString& nome)
{
    const TnParamSelecao* p = nDMConexao().Selecao().FindParam(nome);
    return p && !p->IsNull() ? p : nullptr;
}

// Where the last statement was saved (kept across runs).
const QString kPastaExtrato = QStringLiteral("extrato/pasta");

} // namespace

TnDovraDPConsultaExtrato::TnDovraDPConsultaExtrato() = default;
TnDovraDPConsultaExtrato::~TnDovraDPConsultaExtrato() = default;

void TnDovraDPConsultaExtrato::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_dados = std::make_unique<TnClientDataSet>();
    FClientDataSet = m_dados.get();
    FClientDataSet->Name = QStringLiteral("nClientDataSet");
    // The fields must exist before CreateDataSet, and their order in the resource is what the
    // kCampo positions rely on.
    nCriarCampos(*FClientDataSet, Recurso().Fields, Recurso().Arquivo);
    FClientDataSet->LogChanges = false;
    // Opened empty at once, so that the form's grid has a dataset to bind to before the first run.
    FClientDataSet->CreateDataSet();
}

TnClientDataSet* TnDovraDPConsultaExtrato::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? FClientDataSet : nullptr;
}

void TnDovraDPConsultaExtrato::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The period starts as the working period of the office selection.
    const auto proporData = [this](const QString& param, const QString& selecao) {
        TnParamItem& p = Param(param);
        const TnParamSelecao* s = paramSelecao(selecao);
        // Only an empty parameter is filled: a date already given by the caller stays.
        if (p.IsNull() && s && s->AsDate().isValid()) p.SetAsDate(s->AsDate());
    };
    proporData(QStringLiteral("pDataInicial"), QStringLiteral("DataMovFin_MAIORIGUAL"));
    proporData(QStringLiteral("pDataFinal"), QStringLiteral("DataMovFin_MENORIGUAL"));
    // The hook sets OnMostrarModulo and OnClicarBotao; without a form it is skipped, which is why
    // each use of the two tests them first.
    if (form) nExecutarGancho(GanchoFormExtrato, *this, form);
}

void TnDovraDPConsultaExtrato::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    // CriarExtrato and ParametrosRelatorio read these members and not the parameters, so a changed
    // parameter takes effect only after this method has run again.
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FCodigoEscrit = Param(QStringLiteral("pCODIGOESCRIT")).GetAsInteger();
    // The office is the selection's unless the caller gave one.
    if (const TnParamSelecao* s = paramSelecao(QStringLiteral("CodigoEscrit")); FCodigoEscrit == 0 && s)
        FCodigoEscrit = s->AsInteger();
    FCodigoPessoa = Param(Definicao().ParamPessoa).GetAsString().trimmed();
    // Equal dates pass and give a one-day statement. Without a valid end date nothing is compared.
    if (FDataFinal.isValid() && FDataFinal < FDataInicial) throw EnException(MsgPeriodoInvertido());
}

void TnDovraDPConsultaExtrato::Executar()
{
    TnDMPowerParam::Executar();
    LimparMsgLista();
    TnClientDataSet& ds = *FClientDataSet;
    ds.DisableControls();
    // The destructor also runs when loading throws, so the grid never stays frozen; it returns to
    // the first row before the controls are enabled again.
    struct TLiberar {
        TnClientDataSet& ds;
        ~TLiberar()
        {
            ds.First();
            ds.EnableControls();
        }
    } liberar{ds};
    // Closing and creating again drops the rows of the previous run, which would otherwise stay
    // above the new ones.
    ds.Close();
    ds.CreateDataSet();
    // The entity is kept as a member, replacing that of the previous run, and so outlives the
    // filling of the rows.
    FExtrato = CriarExtrato();
    FExtrato->CarregarItens();
    PreencherExtrato(FExtrato->Itens());
    // The log gets a line only when the run found nothing and the derived class has a reason to
    // give.
    if (ds.IsEmpty())
        if (const QString motivo = MotivoExtratoVazio(); !motivo.isEmpty()) Msg(ntMsgInformacao, motivo);
}

// The first item of each person is used up as the header row and its value becomes the opening
// balance. With items D 100, C 30 and D 50 of one person, the header shows 100 and the two
// movements show 70 and 120.
void TnDovraDPConsultaExtrato::PreencherExtrato(TnClientDataSet& itens)
{
    QString pessoa;
    bool primeiro = true;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const QString codigo = itens.Field(kItemPessoa)->AsString();
        // Without `primeiro`, a first item with an empty person code would equal the empty
        // starting value and get no header row.
        const bool novaPessoa = primeiro || codigo != pessoa;
        primeiro = false;
        if (novaPessoa) {
            pessoa = codigo;
            // Must be cleared before inserirLinha adds the opening value, or the balance of the
            // previous person would run on into this one.
            FSaldoAnterior = Decimal();
        }
        inserirLinha(itens, novaPessoa);
    }
}

// Updates FSaldoAnterior before writing the balance, so each row shows the balance after its own
// value; it must therefore be called once per item, in order.
void TnDovraDPConsultaExtrato::inserirLinha(TnClientDataSet& itens, bool cabecalho)
{
    TnClientDataSet& ds = *FClientDataSet;
    const auto item = [&itens](int i) { return itens.Field(i); };
    const auto campo = [&ds](int i) { return ds.Field(i); };
    ds.Append();
    campo(kCampoEscrit)->SetValue(item(kItemEscrit)->AsInteger());
    campo(kCampoNomeEmpresa)->SetValue(item(kItemNomeEmpresa)->AsString());
    campo(kCampoInscricao)->SetValue(item(kItemInscricao)->AsString());
    campo(kCampoPessoa)->SetValue(item(kItemPessoa)->AsInteger());
    campo(kCampoNomePessoa)->SetValue(item(kItemNomePessoa)->AsString());
    const Decimal valor = item(kItemValor)->AsDecimal();
    const QString natureza = item(kItemNatureza)->AsString();
    // The value enters the balance by its nature; any other nature leaves it.
    if (natureza == u"D") FSaldoAnterior += valor;
    else if (natureza == u"C") FSaldoAnterior -= valor;
    // The date is left unset here on purpose of detection: LinhaCabecalho knows a header row by
    // its missing date.
    if (cabecalho) {
        campo(kCampoHistorico)->SetValue(Definicao().TextoPessoa + item(kItemPessoa)->AsString() + QStringLiteral(" - ") +
                                         item(kItemNomePessoa)->AsString());
        // The opening-balance label stands beside the balance.
        campo(kCampoCredito)->SetValue(item(kItemHistorico)->AsString() + QStringLiteral(":"));
        // With both codes at 0, DoKeyDown has nothing to open on a header row.
        campo(kCampoAcerto)->SetValue(0);
        campo(kCampoCabecalho)->SetValue(0);
    } else {
        campo(kCampoData)->SetValue(item(kItemData)->AsDate());
        campo(kCampoHistorico)->SetValue(item(kItemHistorico)->AsString());
        campo(kCampoDocumento)->SetValue(item(kItemDocumento)->AsString());
        if (natureza == u"D") campo(kCampoDebito)->SetValue(FormatarValorExtrato(valor));
        else if (natureza == u"C") campo(kCampoCredito)->SetValue(FormatarValorExtrato(valor));
        campo(kCampoAcerto)->SetValue(item(kItemAcerto)->AsInteger());
        campo(kCampoCabecalho)->SetValue(item(kItemCabecalho)->AsInteger());
    }
    campo(kCampoSaldo)->SetValue(FormatarSaldo(FSaldoAnterior));
    ds.Post();
}

QString TnDovraDPConsultaExtrato::FormatarValorExtrato(const Decimal& valor)
{
    // The sign is lost in the text; for a movement the column tells debit from credit, for the
    // balance FormatarSaldo adds the parentheses.
    return FormatarValor(valor.abs(), QStringLiteral("##,###,##0.00"));
}

QString TnDovraDPConsultaExtrato::FormatarSaldo(const Decimal& saldo) const
{
    const QString texto = FormatarValorExtrato(saldo);
    // Rounded to the two decimals shown before the sign is taken, so a balance of -0.004 counts as
    // zero and gets no parentheses around a zero amount.
    const int sinal = saldo.round(2).sign();
    const bool parenteses = Definicao().ParentesesQuandoPositivo ? sinal > 0 : sinal < 0;
    return parenteses ? QStringLiteral("(") + texto + QStringLiteral(")") : texto;
}

bool TnDovraDPConsultaExtrato::LinhaCabecalho(int linha) const
{
    // A grid without a current row passes -1, which ends here.
    if (linha < 0 || linha >= FClientDataSet->RecordCount()) return false;
    const QVariant data = FClientDataSet->ValorNaLinha(linha, kCampoData);
    // The date alone decides, so every movement row needs a valid one to be treated as a movement.
    return data.isNull() || !data.toDate().isValid();
}

void TnDovraDPConsultaExtrato::DoKeyDown(int linha, int tecla, bool ctrl)
{
    if (!ctrl || (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)) return;
    if (linha < 0 || linha >= FClientDataSet->RecordCount()) return;
    // The settlement comes first: a row with settlement 15 and header 7 opens transaction 15, and
    // one with settlement 0 and header 7 opens header 7.
    if (FClientDataSet->ValorNaLinha(linha, kCampoAcerto).toInt() != 0) AcessaTransacao(linha);
    else if (FClientDataSet->ValorNaLinha(linha, kCampoCabecalho).toInt() != 0) AcessaCabecalho(linha);
}

void TnDovraDPConsultaExtrato::AcessaTransacao(int linha)
{
    TnClientDataSet& ds = *FClientDataSet;
    const QString acerto = QString::number(ds.ValorNaLinha(linha, kCampoAcerto).toInt());
    const QString escrit = QString::number(ds.ValorNaLinha(linha, kCampoEscrit).toInt());
    const QString data = ds.ValorNaLinha(linha, kCampoData).toDate().toString(QStringLiteral("dd/MM/yyyy"));

    // The work area has to be shown before its button is pressed, because the button is looked up
    // in the form of the shown module.
    TnDMPowerParam* area = criarPorNome(QStringLiteral("TnDovraDPAreaTrabalho"));
    if (OnMostrarModulo) OnMostrarModulo(*area);
    if (OnClicarBotao) OnClicarBotao(*area, QStringLiteral("btnExTransacao"));
    // The transaction living in the work area's tab (created here when the
    // work area shows no form).
    TnDMPowerParam* transacao = criarPorNome(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho"));
    if (OnMostrarModulo) OnMostrarModulo(*transacao);
    transacao->Param(QStringLiteral("pCodigoAcerto")).SetAsString(acerto);
    transacao->Param(QStringLiteral("pCODIGOESCRIT")).SetAsString(escrit);
    transacao->Param(QStringLiteral("pDataOper")).SetAsString(data);
    // The transaction process asks for the operation type: the stored
    // settlement's own.
    const int finalidade = PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::FINALIDADEACERTO,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                                                      {escrit.toInt(), acerto.toInt()}))
                               .toInt();
    // FindParam lets the process lack this parameter. A purpose of 0 or less, as when no value was
    // read, leaves the parameter as it was.
    if (TnParamItem* tipo = transacao->npqPowerParam.FindParam(QStringLiteral("pTipoOper")); tipo && finalidade > 0)
        tipo->SetAsString(QString::number(finalidade));
    // Comes after all parameters are set and before the run; a module without a form runs
    // directly.
    if (transacao->Form()) transacao->Form()->AtualizarParametros();
    transacao->ExecutarProcesso();
}

void TnDovraDPConsultaExtrato::AcessaCabecalho(int linha)
{
    const TnDefinicaoExtrato def = Definicao();
    const int escrit = FClientDataSet->ValorNaLinha(linha, kCampoEscrit).toInt();
    const int cabecalho = FClientDataSet->ValorNaLinha(linha, kCampoCabecalho).toInt();
    auto* dm = dynamic_cast<TnDMClientDataSet*>(CriarDM(def.ClasseCabecalho));
    if (!dm) throw EnException(QStringLiteral("Classe '%1' não registrada").arg(def.ClasseCabecalho));
    TnClientDataSet& ds = *dm->nClientDataSet;
    const QString chave = QStringLiteral("CODIGOESCRIT;") + def.CampoCabecalho;
    // The order office, header must match both the key list given to Locate and the two bound
    // marks of the condition.
    const QVariantList valores{escrit, cabecalho};
    // A module already open on a set holding this header is only moved to it and keeps its rows.
    if (!ds.Active() || !ds.Locate(chave, valores)) {
        // Only that header is fetched, its key bound.
        ds.Close();
        ds.CondicaoExtra = QStringLiteral("T_T.CODIGOESCRIT = ? and T_T.%1 = ?").arg(def.CampoCabecalho);
        ds.ValoresCondicaoExtra = valores;
        dm->Abrir();
        // Positions the newly opened set on the header before its form is shown.
        ds.Locate(chave, valores);
    }
    if (OnMostrarModulo) OnMostrarModulo(*dm);
}

QList<std::pair<QString, QString>> TnDovraDPConsultaExtrato::ParametrosRelatorio() const
{
    return {{QStringLiteral("ReportFor"), QStringLiteral("1")},
            {QStringLiteral("pDataInicial"), FDataInicial.toString(QStringLiteral("dd/MM/yyyy"))},
            {QStringLiteral("pDataFinal"), FDataFinal.toString(QStringLiteral("dd/MM/yyyy"))},
            {QStringLiteral("pCODIGOESCRIT"), QString::number(FCodigoEscrit)},
            {Definicao().ParamPessoa, FCodigoPessoa}};
}

QString TnDovraDPConsultaExtrato::PastaProposta()
{
    // The remembered folder may have been removed or be on a drive no longer present, so it is
    // proposed only while it exists.
    const QString lembrada = QSettings().value(kPastaExtrato).toString();
    if (!lembrada.isEmpty() && QDir(lembrada).exists()) return lembrada;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documentos.isEmpty() ? QDir::homePath() : documentos;
}

QString TnDovraDPConsultaExtrato::actExibirRelatorio()
{
    const TnDefinicaoExtrato def = Definicao();
    std::unique_ptr<TnDovraRRExtrato> relatorio = TnDovraRRExtrato::Criar(def.Relatorio);
    for (const auto& [nome, valor] : ParametrosRelatorio()) relatorio->SetParam(nome, valor);
    // Dropping the first eight characters turns nDovraRRExtratoCliente into ExtratoCliente.pdf; a
    // report name needs a prefix of that length.
    QString arquivo = QDir(PastaProposta()).filePath(def.Relatorio.mid(8) + QStringLiteral(".pdf"));
    if (!EscolherArquivoGravar(Caption, QStringLiteral("PDF (*.pdf)"), arquivo)) return {};
    arquivo = arquivo.trimmed();
    if (arquivo.isEmpty()) return {};
    // Compared without letter case, so a name ending in .PDF gets no second extension.
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
    arquivo = QFileInfo(arquivo).absoluteFilePath();
    // Stored before the PDF is made, so the chosen folder is remembered even when the statement
    // turns out empty.
    QSettings().setValue(kPastaExtrato, QFileInfo(arquivo).absolutePath());
    // A result of 0 means nothing was written, so the caller gets an empty name and the user a
    // message.
    if (relatorio->GerarPdf(arquivo) == 0) {
        nShowMessage(MsgExtratoVazio());
        return {};
    }
    nShowMessage(MsgExtratoGravado().arg(QDir::toNativeSeparators(arquivo)));
    return arquivo;
}
