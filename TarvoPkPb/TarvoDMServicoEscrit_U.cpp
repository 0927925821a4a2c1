/*
 * Holds the rules of the office service registration on top of what TnDMClientDataSet does. Field
 * changes reset the withheld-tax flags or ask for the field states again, while ConfigurarCampo
 * decides which fields are enabled from the grouping, the transparency flag and the selected
 * office. Posting an edit keeps the replaced price in the previous-price column. ValidarDado
 * refuses a record by throwing an EnField that carries the offending column. The overrides shown
 * here call the base method first and then add their own step.
 */
#include "TarvoDMServicoEscrit_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "registration/nAction.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/nUtilNFSE.h"
#include "campos/DOVRACFGCONTA.h"
#include "campos/DOVRACONTA.h"
#include "campos/SERVICOESCRIT.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoEscrit);

// This default can be replaced from outside, since the member is public. An empty function is
// tolerated: ConfigurarCampo tests it before calling.
std::function<int(int)> TTarvoDMServicoEscrit::SistemaNFSeEscritorio = [](int escrit) {
    return TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit);
};

namespace {

const QString kCodigo = QStringLiteral("CODIGOSERVICOESCRIT");
const QString kAgrup = QStringLiteral("CODIGOSERVICOESCRITAGRUP");
const QString kTipo = QStringLiteral("TIPOSERVICO");
const QString kCompl = QStringLiteral("COMPLDESCRSERVICOESCRIT");
const QString kNBS = QStringLiteral("CODIGONBS");
const QString kPlano = QStringLiteral("CODIGOCAIXAPLANO");
const QString kValor = QStringLiteral("VALORSERVICOESCRIT");
const QString kValorAnt = QStringLiteral("VALORANTSERVICOESCRIT");
const QString kUsaLei = QStringLiteral("USALEITRANSPARENCIA");
const QString kCNAE = QStringLiteral("CODIGOATIVFEDERAL");
const QString kFormaQtd = QStringLiteral("FORMAQTDADE");

// These are column names handed to Campo, and a change of TIPOSERVICO writes them all together. A
// tax added here is switched along with the others.
const char* const kFlagsImposto[] = {"IRRF", "PIS", "COFINS", "CSLL", "ISS", "INSS", "HONORARIOSALARIO"};

bool eh(const TnField* f, const QString& nome)
{
    return f && f->FieldName().compare(nome, Qt::CaseInsensitive) == 0;
}

} // namespace

// Each entry needs a '[': the text from there to the end is what goes into the description.
// Sorting puts "Data base" before "Data emissão", so a caller must index the same sorted list it
// displayed.
QStringList TTarvoDMServicoEscrit::Placeholders()
{
    QStringList l{QStringLiteral("Data emissão [DICDATAEMISSAO]"), QStringLiteral("Data base [DICDATABASE]")};
    l.sort();
    return l;
}

QStringList TTarvoDMServicoEscrit::ItensMenuCST()
{
    return {QStringLiteral("Atualizar CST/Classificações apenas do cadastro atual"),
            QStringLiteral("Atualizar CST/Classificações de todos os cadastros")};
}

void TTarvoDMServicoEscrit::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // Without a form there is no button to create and no first pass over the field states.
    if (!form) return;
    // The action captures this module, so the button must not be used after the module is gone.
    form->CriarToolButton(QStringLiteral("Atualizar CST/Classificação Tributária"),
                          QStringLiteral("Atualizar CST/Classificação Tributária"), 400, QStringLiteral("F6"),
                          [this] { ClicarBotaoCST(); });
    // A null sender stands for the whole record, so every group of field states is worked out once
    // before the form is asked to refresh them.
    ConfigurarCampo(nullptr);
    form->AtualizarEstadosCampos();
}

void TTarvoDMServicoEscrit::ClicarBotaoCST()
{
    // Either entry stands for its scope only (tag 0 the current record, 1 all
    // of them): choosing one runs nothing.
    EscolherItem(QStringLiteral("Atualizar CST/Classificação Tributária"), ItensMenuCST());
}

void TTarvoDMServicoEscrit::EstadoCamposTransparencia()
{
    // A blank flag counts as switched on, so a record that never had it filled keeps the three
    // fields enabled. Only another value, such as "0", disables them.
    const QString usa = Campo(kUsaLei)->AsString().trimmed();
    const bool ligado = usa.isEmpty() || usa == QLatin1String("1");
    for (const char* c : {"CODIGOLEITRANSP", "ALIQUOTALEITRANSP", "CODIGOSERVICOIBPT"})
        EdEnabledField(QString::fromLatin1(c), ligado);
}

void TTarvoDMServicoEscrit::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // "Quantidade" only means something for a service grouped into another.
    const std::optional<QString> texto = Form() ? Form()->TextoEditor(kAgrup) : std::nullopt;
    // The editor's text wins over the field because it may hold typing the field has not received
    // yet. An emptied editor therefore disables the quantity at once, even if the field still has
    // the old code.
    const QString agrupamento = texto ? texto->trimmed() : Campo(kAgrup)->AsString().trimmed();
    EdEnabledField(kFormaQtd, !agrupamento.isEmpty());
    // The previous price is filled by nClientDataSetBeforePost, not typed.
    EdEnabledField(kValorAnt, false);
    if (!sender || eh(sender, kUsaLei)) EstadoCamposTransparencia();

    bool cnae = false;
    if ((!sender || eh(sender, kCNAE)) && ModulosDoPrograma().contains(nmTarvo)) {
        const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        const int escrit = p ? VarToIntDef(p->Valor, 0) : 0;
        // The tests run left to right: without a selected office the code is 0 and the NFS-e
        // system is not looked up.
        cnae = escrit > 0 && SistemaNFSeEscritorio && TnSistemasNfse::Sistema(SistemaNFSeEscritorio(escrit)).CnaeDoServico;
    }
    EdEnabledField(kCNAE, cnae);
}

void TTarvoDMServicoEscrit::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* integracao = Campo(campos::SERVICOESCRIT::INTEGRACAOFISCAL);
    // Only a blank value, spaces included, receives the default; a value already chosen stays.
    if (integracao->AsString().trimmed().isEmpty()) integracao->SetValue(QStringLiteral("O"));
}

void TTarvoDMServicoEscrit::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // The quantity form starts at 1 even though its field stays disabled until a grouping service
    // is given.
    Campo(kFormaQtd)->SetValue(1);
}

void TTarvoDMServicoEscrit::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // Only an edit has an earlier price to keep; an insert leaves here.
    if (ds.State() != TnDataSetState::Edit) return;
    TnField* valor = Campo(kValor);
    const QVariant antigo = valor->OldValue();
    // The old value is converted to the field's own type first, so that a mere difference of type
    // does not count as a new price. Changing 100 to 120 stores 100 as the previous price, while
    // an edit that leaves the price alone keeps the previous one already stored.
    if (valor->Converter(antigo) != valor->Value()) Campo(kValorAnt)->SetValue(valor->Converter(antigo));
}

void TTarvoDMServicoEscrit::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    // A kind typed on screen or set by code; an import sets the flags it brings.
    if (eh(&field, kTipo) && !GetImportacao()) nClientDataSetTIPOSERVICODefIntChange();
    else if (eh(&field, kAgrup)) ChecarConfigurarCampo(kAgrup);
}

void TTarvoDMServicoEscrit::nClientDataSetTIPOSERVICODefIntChange()
{
    // Every flag is overwritten, including those set by hand: going from kind -2 to another turns
    // them all to "1", whatever they were before.
    const QString flag = Campo(kTipo)->AsInteger() == -2 ? QStringLiteral("0") : QStringLiteral("1");
    for (const char* c : kFlagsImposto) Campo(QString::fromLatin1(c))->SetValue(flag);
}

void TTarvoDMServicoEscrit::nClientDataSetCOMPLDESCRSERVICOESCRITDefIntButtonClick()
{
    // An empty dataset has no record to receive the text, unless a new one is being inserted.
    if (nClientDataSet->IsEmpty() && nClientDataSet->State() != TnDataSetState::Insert) return;
    const QStringList itens = Placeholders();
    const int i = EscolherItem(QStringLiteral("Dicionários"), itens);
    // Leaving on a cancelled choice comes before Edit, so cancelling does not put the record into
    // edit state.
    if (i < 0 || i >= itens.size()) return;
    const auto estado = nClientDataSet->State();
    if (estado != TnDataSetState::Edit && estado != TnDataSetState::Insert) nClientDataSet->Edit();
    const QString& escolhido = itens[i];
    // "Data base [DICDATABASE]" has its bracket at position 10, so the marker is "[DICDATABASE]".
    const QString marcador = escolhido.mid(escolhido.indexOf(u'['));
    const std::optional<QString> texto = Form() ? Form()->TextoEditor(kCompl) : std::nullopt;
    // The marker goes at the end of the editor's text, so words typed but not yet in the field are
    // kept.
    Campo(kCompl)->SetValue((texto ? *texto : Campo(kCompl)->AsString()) + marcador);
}

void TTarvoDMServicoEscrit::ValidarPlanoCaixa(int conta)
{
    const TnCondicao cond(QStringLiteral("CODIGOCONTA = ?"), {conta});
    const QVariant v = PegarValorCampo(campos::DOVRACONTA::Tabela, QStringLiteral("TIPOCONTA, CLASSIFCONTA"), cond);
    const QVariantList l = v.toList();
    // Fewer than two values, or a null type, is taken as an account that does not exist.
    if (l.size() < 2 || l[0].isNull()) throw EnField(kPlano, TarvoSContaNaoCadastrada);
    if (VarToIntDef(l[0], 0) == 1) throw EnField(kPlano, TarvoSTipoCaixaPlanoCaixaConta);
    // The group is the classification's first digit, naming one of the
    // columns TIPOGRUPO1..TIPOGRUPO9 of the chart's configuration.
    const QString classif = l[1].toString().trimmed();
    const QChar g = classif.isEmpty() ? QChar() : classif.at(0);
    // A classification that is empty or does not start with 1 to 9 names no group column, so the
    // account passes without the group check.
    if (g < u'1' || g > u'9') return;
    // A classification "3.1.02" reads TIPOGRUPO3, and a 1 found there refuses the account.
    if (VarToIntDef(PegarValorCampo(campos::DOVRACFGCONTA::Tabela, QStringLiteral("TIPOGRUPO") + g), 0) == 1)
        throw EnField(kPlano, FormatarTexto(TarvoSTipoGrupoPlanoCaixaContaRes, {QString(g)}));
}

void TTarvoDMServicoEscrit::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* codigo = Campo(kCodigo);
    // A null code passes this check; a filled one must lie between 1 and 9999.
    if (!codigo->IsNull() && (codigo->AsInteger() < 1 || codigo->AsInteger() > 9999))
        throw EnField(kCodigo, TarvoSCodigoServicoInvalido);

    TnField* agrup = Campo(kAgrup);
    if (!agrup->IsNull()) {
        if (agrup->AsInteger() == codigo->AsInteger()) throw EnField(kAgrup, TarvoSServicoAgrupamentoIgual);
        // Grouping goes one level deep: if service 20 is already grouped into 30, service 10
        // cannot be grouped into 20.
        const QVariant dele = PegarValorCampo(campos::SERVICOESCRIT::Tabela, kAgrup,
                                              TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {agrup->AsInteger()}));
        if (!dele.isNull())
            throw EnField(kAgrup, FormatarTexto(TarvoSServicoAgrupamentoAgrupado, {QString::number(agrup->AsInteger())}));
    }

    TnField* nbs = Campo(kNBS);
    const QString digitos = LimparStrToInteger(nbs->AsString());
    // Text that leaves no digits is stored as null, so an NBS code is either absent or subject to
    // the length check below.
    if (digitos.isEmpty() && !nbs->IsNull()) nbs->Clear();

    if (!Campo(kPlano)->IsNull()) ValidarPlanoCaixa(Campo(kPlano)->AsInteger());

    // The length is tested last, so a plan account error is reported before an NBS one.
    if (!digitos.isEmpty() && digitos.size() != 9) throw EnField(kNBS, TarvoSNBSNoveDigitos);
}
