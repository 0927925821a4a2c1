/*
 * Holds the rules of a client's fixed services, chiefly that a new row may not start inside a
 * period already taken. InicioLivre finds the first free start and VerificarInicio refuses
 * anything before it. For a new row that check runs twice: in ValidarDado, to answer the user
 * early, and in the provider, under a lock, just before the insert. The other hooks fill defaults
 * for new rows, choose the decimals by currency and show the entry's user and time in a status
 * panel.
 */
#include "TarvoDMServicoFixo_U.h"
#include "campos/SERVICOFIXO.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"
#include "campos/SERVICOCONTRATO.h"
#include "campos/SERVICOESCRIT.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoFixo);

namespace Fixo = campos::SERVICOFIXO;

namespace {

// Periods compete only within the same office, client and service; rows that differ in one of the
// three do not affect each other.
TnCondicao condicaoServico(int escrit, int cliente, int servico)
{
    return TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?"),
                      {escrit, cliente, servico});
}

bool eh(const TnField& f, const QString& nome) { return f.FieldName().compare(nome, Qt::CaseInsensitive) == 0; }

} // namespace

// The bracketed part of each entry is the marker that the button handler cuts out, so an entry
// needs its "[". Sorting puts "Data base" before "Data emissão".
QStringList TTarvoDMServicoFixo::Placeholders()
{
    QStringList l{QStringLiteral("Data emissão [DICDATAEMISSAO]"), QStringLiteral("Data base [DICDATABASE]")};
    l.sort();
    return l;
}

std::optional<QDate> TTarvoDMServicoFixo::InicioLivre(int escrit, int cliente, int servico)
{
    const TnCondicao cond = condicaoServico(escrit, cliente, servico);
    // A row without an end has to be looked for first, because the query below works on end dates
    // and such a row has none.
    if (PegarTemRegistro(Fixo::Tabela, cond.E(TnCondicao(QStringLiteral("COMPETFINALVALID is null")))))
        return QDate();
    // With rows ending on 2023-12-31 and 2024-06-30 the answer is 2024-07-01. An answer that is
    // not a date means there were no rows.
    const QVariant proximo = nDMSQLDataSet().PegarProximoCodigo(Fixo::Tabela, Fixo::COMPETFINALVALID, cond, 0, 1);
    if (proximo.typeId() == QMetaType::QDate) return proximo.toDate();
    return std::nullopt;
}

// With 2024-07-01 as the first free day, a start on 2024-06-30 is refused and one on 2024-07-01
// accepted. A gap between older periods is refused as well, since only the latest end counts. No
// value from InicioLivre accepts any start; an invalid date refuses them all.
void TTarvoDMServicoFixo::VerificarInicio(int escrit, int cliente, int servico, const QDate& inicio)
{
    const std::optional<QDate> livre = InicioLivre(escrit, cliente, servico);
    if (livre && (!livre->isValid() || inicio < *livre))
        throw EnField(Fixo::COMPETINICIALVALID, TarvoSServicoFixoDataInicial);
}

void TTarvoDMServicoFixo::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    m_painelCadastro = form->AdicionarPainelStatus(300);
    MostrarCadastro();
}

void TTarvoDMServicoFixo::MostrarCadastro()
{
    // The index stays -1 until DepoisConfigurar adds the panel, so an earlier call from
    // ConfigurarCampo does nothing.
    if (!Form() || GetImportacao() || m_painelCadastro < 0) return;
    Form()->SetTextoPainelStatus(m_painelCadastro, FormatarNomeDataCadastro(Fixo::CODIGOUSUARIO, Fixo::DATAHORALCTO));
}

void TTarvoDMServicoFixo::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    MostrarCadastro();
    EdEnabledField(Fixo::VALORANTERIORSERVICO, false);
    EdEnabledField(Fixo::COMPETANTERIORULTIMOREAJUSTE, false);
    // A nonzero currency code shows six decimals, otherwise two. The current and previous values
    // share the format so that they can be compared.
    const QString formato = Campo(Fixo::CODIGOMOEDA)->AsInteger() != 0 ? QStringLiteral("##,###,##0.000000")
                                                                       : QStringLiteral("##,###,##0.00");
    Campo(Fixo::VALORSERVICOFIXO)->DisplayFormat = formato;
    Campo(Fixo::VALORANTERIORSERVICO)->DisplayFormat = formato;
}

void TTarvoDMServicoFixo::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* meses = Campo(Fixo::PERIODOSERVICOFIXO);
    // Only a new row gets the default; an existing row whose months are blank is left so.
    if (nClientDataSet->State() == TnDataSetState::Insert && meses->AsString().trimmed().isEmpty())
        meses->SetValue(TodosOsMeses());
}

void TTarvoDMServicoFixo::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* inicio = Campo(Fixo::COMPETINICIALVALID);
    TnField* fim = Campo(Fixo::COMPETFINALVALID);
    // Equal dates pass, giving a period of one day, and an empty end means the service has no
    // term.
    if (!fim->IsNull() && fim->AsDate() < inicio->AsDate()) throw EnField(Fixo::COMPETFINALVALID, TarvoSServicoFixoInvalido);

    const int escrit = Campo(Fixo::CODIGOESCRIT)->AsInteger();
    const int cliente = Campo(Fixo::CODIGOCLIENTE)->AsInteger();
    // Not repeated for an edited row, whose own stored period would be found and would refuse it.
    if (nClientDataSet->State() == TnDataSetState::Insert)
        VerificarInicio(escrit, cliente, Campo(Fixo::CODIGOSERVICOESCRIT)->AsInteger(), inicio->AsDate());

    // The question below needs someone to answer it, so imports stop here.
    if (GetImportacao()) return;
    const QVariant baixa = PegarValorCampo(campos::SERVICOCONTRATO::Tabela, campos::SERVICOCONTRATO::DATABAIXACLIENTE,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND CODIGOCLIENTE = ?"), {escrit, cliente}));
    // Any write-off date in the contract asks, whatever the day. "Sim" is button 0; other answers
    // abandon the save.
    if (!baixa.isNull() && nMessageDlg(TarvoSClienteBaixado, mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
        throw EAbort();
}

void TTarvoDMServicoFixo::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                             TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind != TnUpdateKind::Insert) return;
    // Checked again inside the saving transaction, under the lock of the
    // office's fixed-service periods: another desktop may have saved a row
    // of the same service since the check on screen.
    const int escrit = delta.AsInteger(Fixo::CODIGOESCRIT);
    // The lock must come before the check reads the periods; otherwise two saves could both find
    // 2024-07-01 free and both insert.
    nDMSQLDataSet().BloquearNumeracao(Fixo::Tabela, Fixo::COMPETFINALVALID, escrit);
    const QVariant inicio = delta.Value(Fixo::COMPETINICIALVALID);
    VerificarInicio(escrit, delta.AsInteger(Fixo::CODIGOCLIENTE), delta.AsInteger(Fixo::CODIGOSERVICOESCRIT),
                    Campo(Fixo::COMPETINICIALVALID)->nData(inicio));
}

void TTarvoDMServicoFixo::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // An import keeps the office it brings, if any.
    if (GetImportacao()) return;
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0) Campo(Fixo::CODIGOESCRIT)->SetValue(escrit);
}

void TTarvoDMServicoFixo::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (eh(campo, Fixo::CODIGOSERVICOESCRIT)) nClientDataSetCODIGOSERVICOESCRITDefIntExit();
    else if (eh(campo, Fixo::COMPETINICIALVALID)) nClientDataSetCOMPETINICIALVALIDDefIntExit();
    else if (eh(campo, Fixo::CODIGOMOEDA)) nClientDataSetCODIGOMOEDADefIntExit();
}

void TTarvoDMServicoFixo::nClientDataSetCODIGOSERVICOESCRITDefIntExit()
{
    TnField* servico = Campo(Fixo::CODIGOSERVICOESCRIT);
    if (servico->IsNull()) return;
    const QVariant complemento = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::COMPLDESCRSERVICOESCRIT,
                                           TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {servico->AsInteger()}));
    // A service with a complement replaces the text already in the field; one without leaves it
    // untouched.
    if (!complemento.isNull()) Campo(Fixo::COMPLDESCR)->SetValue(complemento);
}

void TTarvoDMServicoFixo::nClientDataSetCOMPETINICIALVALIDDefIntExit()
{
    // Limited to new rows, because in a stored one the last adjustment may be later than the
    // start.
    if (nClientDataSet->State() == TnDataSetState::Insert)
        Campo(Fixo::COMPETULTIMOREAJUSTE)->SetValue(Campo(Fixo::COMPETINICIALVALID)->Value());
}

// The number of decimals depends on the currency, so leaving that field asks for the configuration
// again.
void TTarvoDMServicoFixo::nClientDataSetCODIGOMOEDADefIntExit() { ChecarConfigurarCampo(Fixo::CODIGOMOEDA); }

void TTarvoDMServicoFixo::nClientDataSetCOMPLDESCRDefIntButtonClick()
{
    // With no rows there is nothing to receive the text, unless one is being inserted.
    if (nClientDataSet->IsEmpty() && nClientDataSet->State() != TnDataSetState::Insert) return;
    const QStringList itens = Placeholders();
    const int i = EscolherItem(QStringLiteral("Dicionários"), itens);
    if (i < 0 || i >= itens.size()) return;
    const auto estado = nClientDataSet->State();
    // The field can be written only in an editing state, so a row merely being viewed is put into
    // edit, and only after an entry was chosen.
    if (estado != TnDataSetState::Edit && estado != TnDataSetState::Insert) nClientDataSet->Edit();
    // "Data base [DICDATABASE]" yields "[DICDATABASE]".
    const QString marcador = itens[i].mid(itens[i].indexOf(u'['));
    // The text in the editor comes first, since it may hold typing that has not reached the field
    // yet.
    const std::optional<QString> texto = Form() ? Form()->TextoEditor(Fixo::COMPLDESCR) : std::nullopt;
    Campo(Fixo::COMPLDESCR)->SetValue((texto ? *texto : Campo(Fixo::COMPLDESCR)->AsString()) + marcador);
}
