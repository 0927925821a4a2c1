/*
 * Drives the dialog that collects the parameters of an RPS lot and hands them to the generator
 * matching the office's system. Choosing an office refreshes the fields that depend on it: next
 * lot number, Simples Nacional data, unique id and optional sending. Executar checks the lot and
 * the system, creates the generator, passes it the settings and parameters, runs it and brings its
 * messages back into this dialog. The field set-up and the run both look up the system from the
 * office code, so that code must be settled first.
 */
#include "nfse/rps/TarvoDPGerarArqRPSBase_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nSQLDataSet.h"
#include <exception>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSBase);

namespace {

const QString kEnviarLote = QStringLiteral("pEnviarLoteWebService");
const QString kCodigoEscrit = QStringLiteral("pCodigoEscrit");

// An integer parameter typed by the user: its text as a number, or the
// framework's error naming the parameter.
int inteiroDoParametro(TnParamItem& p)
{
    // toInt refuses an empty text, "12a" and numbers beyond the int range, so all of these raise
    // the error instead of passing as zero.
    bool ok = false;
    const int v = p.GetAsString().trimmed().toInt(&ok);
    if (!ok) throw EnParam(p.Nome, QStringLiteral("O valor \"%1\" de \"%2\" não é um número inteiro.").arg(p.GetAsString(), p.Caption));
    return v;
}

} // namespace

// Both collaborators are stored as functions and called only when needed, so they can be replaced
// before the run without touching the methods that use them.
TTarvoDPGerarArqRPSBase::TTarvoDPGerarArqRPSBase()
    : CriarRepositorioSimples([] { return std::make_shared<TnEscritorioSimplesNacionalRepository>(); }),
      CriarGerador([](int sistema, bool ignorar) { return TnNfseFactory::CriarDPGerarLote(sistema, ignorar); })
{
}

TTarvoDPGerarArqRPSBase::~TTarvoDPGerarArqRPSBase() = default;

void TTarvoDPGerarArqRPSBase::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
    npqPowerParam.OnParamExit = [this](TnParamItem& p) { npqPowerParamParamExit(p); };
}

// Sets the initial state for the office already in the field; npqPowerParamParamExit repeats these
// steps when the user leaves that field.
void TTarvoDPGerarArqRPSBase::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    HabilitarIdUnicoNfse();
    SetarSeqLote();
    SugerirDadosSimplesNacional();
    ConfigurarEnvioOpcional();
}

// Returns 0 when the office code is not a number, so the callers can look up a system while the
// field is still blank.
int TTarvoDPGerarArqRPSBase::sistemaDoEscritorio()
{
    bool ok = false;
    const int escrit = Param(kCodigoEscrit).GetAsString().trimmed().toInt(&ok);
    return ok ? TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit) : 0;
}

// Adjusts only visibility and obligation, leaving the value alone so that the user's choice
// survives. ConfigurarEnvioOpcional is the one that also resets the value.
void TTarvoDPGerarArqRPSBase::npqPowerParamParamChange(TnParamItem& param)
{
    if (param.Nome != kEnviarLote) return;
    const bool opcional = SistemaPermiteEnvioOpcional();
    param.Visible = opcional;
    param.Required = opcional;
}

void TTarvoDPGerarArqRPSBase::npqPowerParamParamExit(TnParamItem& param)
{
    if (param.Nome.compare(kCodigoEscrit, Qt::CaseInsensitive) != 0) return;
    SetarSeqLote();
    if (param.Nome == kCodigoEscrit) SugerirDadosSimplesNacional();
    HabilitarIdUnicoNfse();
    ConfigurarEnvioOpcional();
}

void TTarvoDPGerarArqRPSBase::ConfigurarEnvioOpcional()
{
    TnParamItem& p = Param(kEnviarLote);
    const TnEnvioLoteOpcional envio = TnSistemasNfse::Sistema(sistemaDoEscritorio()).EnvioLoteOpcional;
    const bool opcional = envio != TnEnvioLoteOpcional::NaoOferecido;
    p.Visible = opcional;
    p.Required = opcional;
    // Leaving the office field puts the system's default back: "1" for Marcado, otherwise "0",
    // whatever the user had chosen before.
    p.SetValue(envio == TnEnvioLoteOpcional::Marcado ? QStringLiteral("1") : QStringLiteral("0"));
}

void TTarvoDPGerarArqRPSBase::SetarSeqLote()
{
    const QString escrit = Param(kCodigoEscrit).GetAsString().trimmed();
    if (escrit.isEmpty()) return;
    // The addition is inside COALESCE because NULL plus 1 is NULL in SQL: a stored 41 suggests 42
    // and a null number suggests 1. A null result of the query itself clears the field.
    const QVariant v = PegarValorCampo(QStringLiteral("CFGESCRITORIO"), QStringLiteral("COALESCE((NUMEROLOTE + 1), 1)"),
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}));
    Param(QStringLiteral("pLote")).SetValue(v.isNull() ? QString() : QString::number(v.toLongLong()));
}

// Selects the constant 1 for a protocol row with this office and lot, so a null result means the
// number is free.
bool TTarvoDPGerarArqRPSBase::VerificarDisponibilidadeNumeroLoteRPS(int codigoEscrit, int lote)
{
    const QVariant v = PegarValorCampo(QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("1"),
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMEROLOTERPS = ?"), {codigoEscrit, lote}));
    return v.isNull() || v.toString().trimmed() != QLatin1String("1");
}

bool TTarvoDPGerarArqRPSBase::carregarDadosSimples()
{
    bool ok = false;
    const int escrit = Param(kCodigoEscrit).GetAsString().trimmed().toInt(&ok);
    if (!ok) {
        // Resets the data, so that values of the previously chosen office are not suggested for an
        // unreadable code.
        FDadosSimplesNacional = TnEscritorioSimplesNacionalDados();
        return false;
    }
    return TnEscritorioSimplesNacional::New(CriarRepositorioSimples())->PreencherDados(escrit, FDadosSimplesNacional);
}

// Shows the revenue and annex fields only for an office with Simples Nacional data, and makes them
// required together with their visibility, so a hidden field is never demanded. The old messages
// are cleared first so that suggestions do not pile up with each office.
void TTarvoDPGerarArqRPSBase::SugerirDadosSimplesNacional()
{
    LimparMsgLista();
    FIncluirDadosSimplesNacional = carregarDadosSimples();
    for (const char* alias : {"pReceitaBruta", "pAnexoEnqSimples"}) {
        TnParamItem& p = Param(QString::fromLatin1(alias));
        p.Visible = FIncluirDadosSimplesNacional;
        p.Required = FIncluirDadosSimplesNacional;
    }
    if (!FIncluirDadosSimplesNacional) return;
    bool sugerido = false;
    // A revenue of zero is not suggested, and the field keeps what it had.
    if (FDadosSimplesNacional.ReceitaBruta > Decimal(0)) {
        Param(QStringLiteral("pReceitaBruta")).SetValue(FDadosSimplesNacional.ReceitaBruta.toStringBR(2));
        sugerido = true;
    }
    if (!FDadosSimplesNacional.AnexoEnqSimples.isEmpty()) {
        Param(QStringLiteral("pAnexoEnqSimples")).SetValue(FDadosSimplesNacional.AnexoEnqSimples);
        sugerido = true;
    }
    if (sugerido) Msg(ntMsgInformacao, SnGerarRpsSimplesSugerido);
}

bool TTarvoDPGerarArqRPSBase::ValidarDataInicioAtividade()
{
    if (FDadosSimplesNacional.DataInicioAtividade.isValid()) return true;
    Msg(ntMsgAviso, SnGerarRpsSemInicioAtividade);
    Msg(ntMsgAviso, SnGerarRpsInformarInicioAtividade);
    return false;
}

bool TTarvoDPGerarArqRPSBase::SistemaPermiteEnvioOpcional()
{
    return TnSistemasNfse::Sistema(sistemaDoEscritorio()).EnvioLoteOpcional != TnEnvioLoteOpcional::NaoOferecido;
}

// True only if the system offers the choice, the field is visible and its value is 0. For a system
// without the option the answer is false, whatever the hidden field holds.
bool TTarvoDPGerarArqRPSBase::IgnorarEnvio()
{
    const TnParamItem& p = Param(kEnviarLote);
    return SistemaPermiteEnvioOpcional() && p.Visible && p.GetAsInteger() == 0;
}

void TTarvoDPGerarArqRPSBase::HabilitarIdUnicoNfse()
{
    const bool idUnico = TnSistemasNfse::Sistema(sistemaDoEscritorio()).IdRpsUnico;
    npqPowerParam.EdEnabledField(QStringLiteral("pIdUnicoNfse"), idUnico);
    npqPowerParam.EdRequiredField(QStringLiteral("pIdUnicoNfse"), idUnico);
}

// Text that is not an integer counts as 1, and the field is written only when the numbers differ:
// 7 becomes 8, while 8 stays untouched.
void TTarvoDPGerarArqRPSBase::AtualizarIdUnicoNfse(int valor)
{
    TnParamItem& p = Param(QStringLiteral("pIdUnicoNfse"));
    bool ok = false;
    int atual = p.GetAsString().trimmed().toInt(&ok);
    if (!ok) atual = 1;
    if (atual != valor) p.SetValue(QString::number(valor));
}

// Copies by name and as text, leaving conversion and validation to the generator. Cancellation is
// not copied but fixed at "0", as this dialog generates lots.
void TTarvoDPGerarArqRPSBase::CopiarParametros(TnDMPowerParam& processo)
{
    for (const char* alias : {"pCodigoEscrit", "pSerieNF", "pNumNotaInicio", "pNumNotaFinal", "pTipo", "pLote", "pIdUnicoNfse",
                              "pPath", "pObservacao"}) {
        const QString nome = QString::fromLatin1(alias);
        processo.Param(nome).SetValue(Param(nome).GetAsString());
    }
    processo.Param(QStringLiteral("pCancelamento")).SetValue(QStringLiteral("0"));
}

void TTarvoDPGerarArqRPSBase::Executar()
{
    TnDMPowerParam::Executar();
    // More than one country named BRASIL stops the run before anything is created.
    if (nDMSQLDataSet().PegarQtdRegistro(QStringLiteral("PAIS"), TnCondicao(QStringLiteral("UPPER(PAIS.NOMEPAIS) = 'BRASIL'"))) > 1) {
        Msg(ntMsgErro, SnGerarRpsPaisDuplicado);
        return;
    }
    const int escrit = inteiroDoParametro(Param(kCodigoEscrit));
    const int lote = inteiroDoParametro(Param(QStringLiteral("pLote")));
    // Checked again at the run because the user may have typed over the suggested number.
    if (!VerificarDisponibilidadeNumeroLoteRPS(escrit, lote)) {
        Msg(ntMsgErro, SnGerarRpsLoteIndisponivel);
        return;
    }
    const int sistema = TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit);
    if (!TnSistemasNfse::TemSistema(sistema)) {
        Msg(ntMsgErro, SnGerarRpsSemSistema);
        MsgTree().Add(ntMsgSemTipo, SnGerarRpsConfigurarSistema);
        return;
    }
    const bool ignorar = IgnorarEnvio();
    // The guard holds the generator until the method ends, on early returns too; processo merely
    // points at it and must not outlive it.
    TnDMGuard guarda(CriarGerador(sistema, ignorar));
    TnDMPowerParam* processo = dynamic_cast<TnDMPowerParam*>(guarda.get());
    if (!processo) {
        Msg(ntMsgErro, SnGerarRpsSistemaNaoSuportado);
        return;
    }
    // Loaded afresh for the office being run; the revenue and annex then come from the fields, so
    // what the user typed replaces the stored values.
    FIncluirDadosSimplesNacional =
        TnEscritorioSimplesNacional::New(CriarRepositorioSimples())->PreencherDados(escrit, FDadosSimplesNacional);
    if (FIncluirDadosSimplesNacional) {
        if (!ValidarDataInicioAtividade()) return;
        FDadosSimplesNacional.ReceitaBruta = Param(QStringLiteral("pReceitaBruta")).GetAsDecimal();
        FDadosSimplesNacional.AnexoEnqSimples = Param(QStringLiteral("pAnexoEnqSimples")).GetAsString();
        // Only generators that implement this interface receive the data; the others run without
        // it.
        if (auto* simples = dynamic_cast<IGerarLoteRpsComDadosSimplesNacional*>(processo))
            simples->SetDadosSimplesNacional(FDadosSimplesNacional);
    }
    // The system and the sending choice are not parameters, so CopiarParametros does not carry
    // them and they must be set before the generator runs.
    if (auto* gerador = dynamic_cast<TTarvoGerarArqRPS*>(processo)) {
        gerador->SetSistemaNFSe(sistema);
        gerador->SetIgnorarEnvio(ignorar);
        gerador->FForm = Form();
    }
    processo->nSetForm(Form());
    CopiarParametros(*processo);
    QString falha;
    bool falhou = false;
    // The failure is held back instead of leaving the method, so the messages gathered up to that
    // point still reach the user, followed by the error.
    try {
        processo->Executar();
    } catch (const EnException& e) {
        falhou = true;
        falha = e.Message();
    } catch (const std::exception& e) {
        falhou = true;
        falha = QString::fromLocal8Bit(e.what());
    }
    // The process's messages in this dialog's tree, then its failure.
    for (const TnMensagem& m : processo->MsgTree().Itens()) {
        TnMensagem& copia = MsgTree().Add(m.Tipo, m.Texto);
        copia.Filhos = m.Filhos;
    }
    if (falhou) Msg(ntMsgErro, falha);
    // Runs after a failure as well, and reads the number back from the database, so the field
    // shows the next lot whether or not the generator advanced it.
    SetarSeqLote();
    if (TnSistemasNfse::Sistema(sistema).IdRpsUnico) AtualizarIdUnicoNfse(processo->Param(QStringLiteral("pIdUnicoNfse")).GetAsInteger());
}
