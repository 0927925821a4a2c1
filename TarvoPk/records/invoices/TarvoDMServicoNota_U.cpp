/*
 * Shows a service invoice with the columns outside a short list read-only, plus two computed
 * displays: the due date and the withheld-tax total. DepoisConfigurar creates those controls and
 * remembers their form in m_formControles; the calculations write to a form only when it is that
 * one, and ConfigurarCampo runs them again later. One button opens the per-instalment view, whose
 * module lives for a single call. The other opens the accounting preview, whose module is created
 * on first use, reused for later invoices and destroyed with this one.
 */
#include "TarvoDMServicoNota_U.h"
#include "registration/nMotivoAcao.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/CONTARECEBER.h"
#include "campos/SERVICONOTA.h"
#include <memory>

N_REGISTRAR_CLASSE(TTarvoDMServicoNota);

std::function<void(TnDMPowerParam&)> TTarvoDMServicoNota::OnMostrarProcessoModal;

namespace {

// Value columns summed into the withheld-tax total (ISS is not withheld).
const char* const kImpostosRetidos[] = {
    "VALORIRRF", "VALORINSS", "VALORCSLL", "VALORPIS", "VALORCOFINS",
    "VALORISSRETIDO", "VALORIBSUF", "VALORIBSMUN", "VALORCBS",
};

// A date read back from the database: QDate/QDateTime, or ISO text on SQLite.
QDate comoData(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // Only the first ten characters count, so "2024-03-15 00:00:00" gives 15/03/2024. Text without
    // a dash in fifth place is read as a Brazilian date.
    if (t.size() >= 10 && t[4] == u'-') return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return StrToDateBR(t);
}

} // namespace

void TTarvoDMServicoNota::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    m_integracaoCriada = false;
}

void TTarvoDMServicoNota::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    // The lookup must come before the flag is cleared: with the flag false it answers null and the
    // preview module would stay alive.
    if (TnDataModule* dm = DMIntegracaoCtb()) DestruirDMDefinitivo(dm);
    m_integracaoCriada = false;
}

void TTarvoDMServicoNota::Refresh()
{
    TnDMClientDataSet::Refresh();
    // When this dataset is the detail of another, its open master is read again too.
    if (TnClientDataSet* master = nClientDataSet->MasterSource())
        if (master->Active()) master->Refresh();
    if (TnDataModule* dm = DMIntegracaoCtb()) dm->Refresh();
}

void TTarvoDMServicoNota::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    for (const auto& f : nClientDataSet->Fields()) f->Required = false;
    Campo(campos::SERVICONOTA::OBSERVNOTA)->Definicao.DisplayWidth = 65;
}

void TTarvoDMServicoNota::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    m_mascara = QStringLiteral("##,###,##0.00");
    if (!form) return;

    // The items are tied to the invoice by office, series and number, the same three columns that
    // identify its receivables further down.
    form->CriarDetalhe(QStringLiteral("TTarvoDMServicoNotaItem"), QStringLiteral("CodigoEscrit;SerieNS;NumeroNS"), QString());

    form->ConfigurarActionForm(nActFInserir, false);
    form->ConfigurarActionForm(nActFExcluir, false);
    form->ConfigurarActionForm(nActFGravar, false);
    for (TnActionForm a : {nActFInserir, nActFExcluir})
        MotivoActionForm(form, a, MotivoSemInclusao());

    // These columns keep the ReadOnly state they already have; every other one is forced to
    // read-only.
    static const QStringList editaveis{QStringLiteral("CODIGOESCRIT"), QStringLiteral("SERIENS"),
                                       QStringLiteral("NUMERONS"), QStringLiteral("OBSERVNOTA")};
    for (const auto& f : nClientDataSet->Fields())
        if (!editaveis.contains(f->FieldName(), Qt::CaseInsensitive)) f->ReadOnly = true;
    form->AtualizarEstadosCampos();
    // MostrarCadastro does nothing while the panel index is still -1, so the panel has to be added
    // before the call.
    m_painelCadastro = form->AdicionarPainelStatus(300);
    MostrarCadastro();

    form->CriarControleExibicao(QStringLiteral("Data Vencimento"), ControleDataVencimento());
    form->CriarControleExibicao(QStringLiteral("Valor Impostos"), ControleValorImpostos());
    // From here on TemControles() is true. It is set after both controls exist because the
    // calculations write to them by name.
    m_formControles = form;

    form->CriarToolButton(QStringLiteral("Visualizar Retidos nas Parcelas"), QStringLiteral("Visualizar Retidos nas Parcelas"),
                          221, QStringLiteral("F6"), [this] { VisualizarRetidosParcelas(); });
    form->CriarToolButton(QStringLiteral("Integração Contábil"), QStringLiteral("Integração Contábil"), 122,
                          QStringLiteral("Ctrl+I"), [this] { AbrirIntegracaoContabil(); });

    // First fill of the two controls; run before m_formControles is set, neither call would write
    // anything to the form.
    CalcularSomaImpostos();
    BuscarDataVencimento();
}

void TTarvoDMServicoNota::MostrarCadastro()
{
    if (!Form() || GetImportacao() || m_painelCadastro < 0) return;
    Form()->SetTextoPainelStatus(m_painelCadastro,
                                 FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));
}

void TTarvoDMServicoNota::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    MostrarCadastro();
    if (TemControles()) CalcularSomaImpostos();
    // Comes after the base call, so the observation ends up enabled whatever state the base left
    // it in.
    EdEnabledField(QStringLiteral("OBSERVNOTA"), true);
    BuscarDataVencimento();
}

void TTarvoDMServicoNota::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // User and time are stamped only on a new or changed row, so an untouched invoice keeps its
    // original author; the origin below is written in both cases.
    if (nClientDataSet->State() == TnDataSetState::Insert || nClientDataSet->HouveAlteracoes()) {
        Campo(campos::SERVICONOTA::DATAHORALCTO)->SetValue(Now());
        Campo(campos::SERVICONOTA::CODIGOUSUARIO)->SetValue(nDMConexao().CodigoUsuario());
    }
    Campo(campos::SERVICONOTA::ORIGEMDADO)->SetValue(OrigemDado());
}

// Sums the columns of kImpostosRetidos from the current row; a closed or empty dataset gives zero.
// VALORISSRETIDO is part of the sum. With IRRF 15.00, PIS 6.50, COFINS 30.00 and the rest zero,
// the total is 51.50.
Decimal TTarvoDMServicoNota::SomaImpostosAtual() const
{
    Decimal soma;
    if (nClientDataSet->Active() && !nClientDataSet->IsEmpty())
        for (const char* c : kImpostosRetidos) soma += Campo(QString::fromLatin1(c))->AsDecimal();
    return soma;
}

Decimal TTarvoDMServicoNota::CalcularSomaImpostos()
{
    // The stored total changes only here, so SomaImpostos() returns the result of the last call,
    // while the text on the form is summed anew from the current row.
    m_somaImpostos = SomaImpostosAtual();
    if (TemControles()) Form()->SetTextoControle(ControleValorImpostos(), TextoValorImpostos());
    return m_somaImpostos;
}

QString TTarvoDMServicoNota::TextoValorImpostos() const
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty() || Campo(campos::SERVICONOTA::CODIGOESCRIT)->IsNull())
        return QString();
    return FormatarValor(SomaImpostosAtual(), m_mascara);
}

QString TTarvoDMServicoNota::BuscarDataVencimento()
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty()) return QString();
    TnField* escrit = Campo(campos::SERVICONOTA::CODIGOESCRIT);
    TnField* serie = Campo(campos::SERVICONOTA::SERIENS);
    TnField* numero = Campo(campos::SERVICONOTA::NUMERONS);
    // Without the full key the receivables cannot be looked up; this return leaves the control's
    // text as it was.
    if (escrit->IsNull() || serie->IsNull() || numero->IsNull()) return QString();
    // A form that lacks this module's controls skips the query. With no form at all the date is
    // still worked out and returned to the caller.
    if (Form() && !TemControles()) return QString();

    QString texto;
    // Value 1 is a sale at sight: it falls due on the day of issue and needs no query.
    if (Campo(campos::SERVICONOTA::VISTAPRAZO)->AsInteger() == 1) {
        texto = FormatarData(Campo(campos::SERVICONOTA::DATAEMISSAONS)->AsDate());
    } else {
        // The earliest due date of the invoice's receivables, so an invoice in
        // instalments always shows the same one.
        const QVariant v = PegarValorCampo(campos::CONTARECEBER::Tabela, QStringLiteral("min(DATAVCTOCR)"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
                       {escrit->AsInteger(), serie->AsString(), numero->AsInteger()}));
        // With no receivables min() yields null, which becomes an invalid date and leaves the text
        // empty. 30/12/1899 is the zero of Delphi date values, so that day and earlier ones also
        // count as no date.
        const QDate d = comoData(v);
        if (d.isValid() && d > QDate(1899, 12, 30)) texto = FormatarData(d);
    }
    // An empty text is written as well, so the due date of the previous invoice does not stay on
    // screen.
    if (TemControles()) Form()->SetTextoControle(ControleDataVencimento(), texto);
    return texto;
}

void TTarvoDMServicoNota::ValidarParcelamento()
{
    const int n = PegarQtdRegistro(QStringLiteral("CONTARECEBER"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
                   {Campo(campos::SERVICONOTA::CODIGOESCRIT)->AsInteger(), Campo(campos::SERVICONOTA::SERIENS)->AsString(),
                    Campo(campos::SERVICONOTA::NUMERONS)->AsInteger()}));
    // A single receivable is not a payment in instalments: counts of 0 and 1 raise, 2 passes.
    if (n <= 1) throw EnException(TarvoSNotaSemParcelamento);
}

TnDataModule* TTarvoDMServicoNota::DMIntegracaoCtb() const
{
    // The module is looked up by class and suffix on each call instead of being held by pointer,
    // which would dangle if the module were destroyed elsewhere.
    return m_integracaoCriada ? PegarDM(ClasseDMIntegracaoCtb(), SufixoDMIntegracaoCtb()) : nullptr;
}

// Returns the live preview module, or creates and sets one up. Parameters are declared only on
// creation; the values of the current invoice are loaded by CarregarParametrosIntegracao at each
// opening.
TnDMContabilizacaoDovra* TTarvoDMServicoNota::PrepararIntegracaoContabil()
{
    if (TnDataModule* dm = DMIntegracaoCtb()) {
        if (auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm)) return ctb;
    }
    // The class comes from another library, so its registration is checked first and the message
    // can name what is absent.
    if (!nClasseRegistrada(ClasseDMIntegracaoCtb()))
        throw EnException(TarvoSIntegracaoCtbIndisponivel.arg(ClasseDMIntegracaoCtb()));
    TnDataModule* dm = CriarDM(ClasseDMIntegracaoCtb(), nullptr, SufixoDMIntegracaoCtb());
    auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm);
    // A module of the wrong type is destroyed before raising: the flag is still false at this
    // point, so DataModuleDestroy would not find it.
    if (!ctb) {
        if (dm) DestruirDMDefinitivo(dm);
        throw EnException(TarvoSIntegracaoCtbIndisponivel.arg(ClasseDMIntegracaoCtb()));
    }
    m_integracaoCriada = true;
    ctb->FGeraContabilizacao = gcFaturamento;
    AdicionarParametrosIntegracao(*ctb);
    return ctb;
}

void TTarvoDMServicoNota::AdicionarParametrosIntegracao(TnDMContabilizacaoDovra& ctb)
{
    TnpqPowerParam& p = ctb.npqPowerParam;
    p.AddParam(QStringLiteral("pSerieNS"), TnTipoParam::String).SetValue(Campo(campos::SERVICONOTA::SERIENS)->AsString());
    p.AddParam(QStringLiteral("pNumeroNS"), TnTipoParam::Integer).SetValue(Campo(campos::SERVICONOTA::NUMERONS)->AsString());
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetValue(Campo(campos::SERVICONOTA::CODIGOCLIENTE)->AsString());
    // Only the caption is set here; the amount arrives with CarregarParametrosIntegracao.
    p.AddParam(QStringLiteral("pValor"), TnTipoParam::Float).Caption = QStringLiteral("Valor Bruto");
}

// Has to run at every opening, because a reused module still holds the values of the invoice shown
// before.
void TTarvoDMServicoNota::CarregarParametrosIntegracao(TnDMContabilizacaoDovra& ctb)
{
    TnpqPowerParam& p = ctb.npqPowerParam;
    p.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer).SetAsInteger(Campo(campos::SERVICONOTA::CODIGOESCRIT)->AsInteger());
    p.AddParam(QStringLiteral("pSerieNS"), TnTipoParam::String).SetAsString(Campo(campos::SERVICONOTA::SERIENS)->AsString());
    p.AddParam(QStringLiteral("pNumeroNS"), TnTipoParam::Integer).SetAsInteger(Campo(campos::SERVICONOTA::NUMERONS)->AsInteger());
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetAsInteger(Campo(campos::SERVICONOTA::CODIGOCLIENTE)->AsInteger());
    p.AddParam(QStringLiteral("pDataEmissao"), TnTipoParam::Date).SetAsDate(Campo(campos::SERVICONOTA::DATAEMISSAONS)->AsDate());
    p.AddParam(QStringLiteral("pValor"), TnTipoParam::Float).SetValue(QVariant::fromValue(Campo(campos::SERVICONOTA::VALORBRUTO)->AsDecimal()));
}

void TTarvoDMServicoNota::AbrirIntegracaoContabil()
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty()) return;
    // An office of 0 is taken as no invoice, and the command ends without a message.
    if (Campo(campos::SERVICONOTA::CODIGOESCRIT)->AsInteger() == 0) return;
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoContabil();
    CarregarParametrosIntegracao(*ctb);
    // The parameters go in first so that the postings are loaded for this invoice. Without a form
    // they are loaded but not displayed.
    ctb->CarregarContabilizacao();
    if (Form()) nMostrarFormModal(ctb);
}

void TTarvoDMServicoNota::VisualizarRetidosParcelas()
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty() || Campo(campos::SERVICONOTA::CODIGOESCRIT)->IsNull()) return;
    // Raises for an invoice without instalments before any module is created.
    ValidarParcelamento();

    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal"));
    if (!dm) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal"));
    // The guard frees the module on every way out, the exceptions and early returns below
    // included, so an observer must not keep the reference it receives.
    TnDMGuard guarda(dm);
    auto* processo = dynamic_cast<TnDMPowerParam*>(dm);
    if (!processo) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal"));
    processo->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(Campo(campos::SERVICONOTA::CODIGOESCRIT)->AsInteger());
    processo->Param(QStringLiteral("pSerieNS")).SetAsString(Campo(campos::SERVICONOTA::SERIENS)->AsString());
    processo->Param(QStringLiteral("pNumeroNS")).SetAsInteger(Campo(campos::SERVICONOTA::NUMERONS)->AsInteger());
    // The observer gets the process already run; the return keeps it from running a second time
    // below.
    if (OnMostrarProcessoModal) {
        processo->ExecutarProcesso();
        OnMostrarProcessoModal(*processo);
        return;
    }
    // On a form the view opens over it, run; headless it only runs.
    if (Form() && nMostrarProcessoModal(*processo, 1000, 500)) return;
    processo->ExecutarProcesso();
}
