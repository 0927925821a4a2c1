/*
 * Drives the registration of a service contract from insertion to the messages after the save. A
 * new row takes the current office, and leaving the client field copies the client's defaults into
 * it. Validation checks the due day, posting carries a changed place of service to the client's
 * financial data, and the provider ends the client's fixed services once a row is written.
 * Services that could not be ended wait in m_naoDeuBaixa until TabelasAlteradas shows them.
 */
#include "TarvoDMServicoContrato_U.h"
#include "campos/SERVICOCONTRATO.h"
#include "cadastros/nDarBaixaServicosFixos.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>

N_REGISTRAR_CLASSE(TTarvoDMServicoContrato);

namespace Contrato = campos::SERVICOCONTRATO;

QStringList TTarvoDMServicoContrato::ClassesDetalhe()
{
    return {QStringLiteral("TTarvoDMServicoContratoExcecaoISS"), QStringLiteral("TTarvoDMServicoContratoExcecaoIRRF"),
            QStringLiteral("TTarvoDMServicoContratoExcecaoINSS"), QStringLiteral("TTarvoDMSERVICOCONTRATOEXCECAONBS"),
            QStringLiteral("TTarvoDMServicoContratoDoc"), QStringLiteral("TTarvoDMSERVICOCONTRATOCUSTO")};
}

void TTarvoDMServicoContrato::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // Grids of classes this installation does not hold are left out.
    for (const QString& classe : ClassesDetalhe())
        if (nClasseRegistrada(classe))
            form->CriarDetalhe(classe, QStringLiteral("CODIGOESCRIT;CODIGOCLIENTE"), QString());
    // The lookup is limited to the same state and municipality that EscritEhFlorianopolisSC tests,
    // so the field is enabled just for offices its list applies to.
    form->AcrescentarFiltroLookup(Contrato::CFPS, TnCondicao(QStringLiteral("SIGLAESTADO = ? and CODIGOMUNIC = ?"),
                                                             {QStringLiteral("SC"), MunicipioCFPS}));
    SetarObrigCampoCFPS();
}

// The join is passed in place of a table name and the literal 1 in place of a column, so a
// non-null answer simply means that a matching row exists. An empty office answers false without a
// query.
bool TTarvoDMServicoContrato::EscritEhFlorianopolisSC() const
{
    TnField* escrit = Campo(Contrato::CODIGOESCRIT);
    if (escrit->IsNull()) return false;
    const QString escritorioEstab = QStringLiteral("ESCRITORIO E JOIN ESTAB ES ON ES.CODIGOEMPRESA = E.CODIGOEMPRESA "
                                                   "AND ES.CODIGOESTAB = E.CODIGOESTAB");
    return !PegarValorCampo(escritorioEstab, QStringLiteral("1"),
                            TnCondicao(QStringLiteral("E.CODIGOESCRIT = ? AND ES.SIGLAESTADO = ? AND ES.CODIGOMUNIC = ?"),
                                       {escrit->AsInteger(), QStringLiteral("SC"), MunicipioCFPS}))
                .isNull();
}

void TTarvoDMServicoContrato::SetarObrigCampoCFPS()
{
    // The conditions run left to right, so without an office or a form the database is not asked.
    EdEnabledField(Contrato::CFPS, !Campo(Contrato::CODIGOESCRIT)->IsNull() && Form() && EscritEhFlorianopolisSC());
}

void TTarvoDMServicoContrato::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // The office decides whether CFPS can be typed, so a change of any other field does not repeat
    // the query.
    if (sender && sender->FieldName().compare(Contrato::CODIGOESCRIT, Qt::CaseInsensitive) == 0) SetarObrigCampoCFPS();
}

void TTarvoDMServicoContrato::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // The row reached may belong to another office, so the state left by the previous row cannot
    // be kept.
    SetarObrigCampoCFPS();
}

void TTarvoDMServicoContrato::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* local = Campo(Contrato::LOCALPRESTACAOSERVICO);
    // Only a blank place is filled, so one copied from the client's financial data survives.
    if (local->AsString().trimmed().isEmpty()) local->SetValue(QStringLiteral("E"));
}

void TTarvoDMServicoContrato::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* dia = Campo(Contrato::DIAVCTO);
    if (dia->IsNull()) return;
    const int d = dia->AsInteger();
    const int regra = Campo(Contrato::VENCIMENTOFIXOVAR)->AsInteger();
    // 31, 98 and 99 pass and 32 is refused. A day of 0 passes unless VENCIMENTOFIXOVAR is 1 or 2.
    // An empty day has already returned above.
    if ((d > 31 && d != 98 && d != 99) || (d == 0 && (regra == 1 || regra == 2)))
        throw EnField(Contrato::DIAVCTO, TarvoSServicoContratoDiaVcto);
}

void TTarvoDMServicoContrato::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(Contrato::CODIGOCLIENTE, Qt::CaseInsensitive) == 0) nClientDataSetCODIGOCLIENTEDefIntExit();
}

// The select list drives the copy: each column goes to the contract field of the same name, and a
// column without such a field is skipped. Null columns are copied too, replacing what the row
// held. The left join still brings the financial defaults when CLIENTE has no matching row.
void TTarvoDMServicoContrato::nClientDataSetCODIGOCLIENTEDefIntExit()
{
    if (!GetFormInsercao()) return;
    TnField* cliente = Campo(Contrato::CODIGOCLIENTE);
    if (cliente->IsNull()) return;
    // The client's defaults live in its financial data; its write-off date
    // and remark in the client registry.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select PF.DIAVCTO, C.DATABAIXACLIENTE, C.OBSERVBAIXACLIENTE, PF.IRRF, PF.PIS, PF.COFINS, PF.CSLL, PF.INSS, "
                       "PF.HONORARIOBALANCO, PF.CODIGOCAIXACONTA, PF.VENCIMENTOFIXOVAR, PF.VCTOSABDOMFER, "
                       "PF.LOCALPRESTACAOSERVICO from PESSOAFINCLIENTE PF "
                       "left join CLIENTE C on C.CODIGOCLIENTE = PF.CODIGOPESSOAFIN where PF.CODIGOPESSOAFIN = ?"),
        {cliente->AsInteger()});
    // A client without financial data leaves the contract's fields as they are.
    if (!q.next()) return;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (TnField* f = nClientDataSet->FindField(r.fieldName(i))) f->SetValue(q.value(i));
}

void TTarvoDMServicoContrato::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // An import keeps the office it brings, if any, instead of the one in use.
    if (GetImportacao()) return;
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0) Campo(Contrato::CODIGOESCRIT)->SetValue(escrit);
}

void TTarvoDMServicoContrato::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    AtualizarLocalPrestacaoCliente();
}

void TTarvoDMServicoContrato::AtualizarLocalPrestacaoCliente()
{
    TnField* local = Campo(Contrato::LOCALPRESTACAOSERVICO);
    const QVariant antigo = local->OldValue();
    // The old value goes through the field's own conversion so that both sides compare in the same
    // form; an unchanged place runs no update.
    if (local->Converter(antigo) == local->Value()) return;
    // The client's financial data carries the same place of service.
    ExecutarSQLDireto(QStringLiteral("UPDATE PESSOAFINCLIENTE SET LOCALPRESTACAOSERVICO = ? WHERE CODIGOPESSOAFIN = ?"),
                      {local->AsString(), Campo(Contrato::CODIGOCLIENTE)->AsInteger()});
}

void TTarvoDMServicoContrato::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // Emptied before the exit for deletions, so that a deletion does not leave the services of an
    // earlier save to be shown.
    m_naoDeuBaixa.clear();
    if (kind == TnUpdateKind::Delete) return;
    // The values come from the record being written, not from the row the dataset happens to stand
    // on.
    m_naoDeuBaixa = DarBaixaServicosFixos(delta.AsInteger(Contrato::CODIGOESCRIT), delta.AsInteger(Contrato::CODIGOCLIENTE),
                                          delta.Value(Contrato::DATABAIXACLIENTE));
    // A save rolled back ended nothing.
    if (!m_naoDeuBaixa.isEmpty()) nDMConexao().AoDesfazer([this] { m_naoDeuBaixa.clear(); });
}

void TTarvoDMServicoContrato::TabelasAlteradas(const TnTabelasAlteradas& tabelas)
{
    TnDMClientDataSet::TabelasAlteradas(tabelas);
    // After the commit of the save: the services that could not be ended.
    if (!Form() || m_naoDeuBaixa.trimmed().isEmpty()) return;
    // The member is emptied before the dialog opens, so another call in the meantime does not show
    // the same list again.
    const QString texto = std::exchange(m_naoDeuBaixa, QString());
    nMessageDlg(TarvoSServicosFixosSemBaixa + texto, mtError, {QStringLiteral("Ok")});
}
