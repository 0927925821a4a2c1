#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nDataSetProvider.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaTitulos.h"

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
constexpr int kAVista = 2;

bool vazio(const TnField* f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }
} // namespace

void TnDovraDMDOVRAContaPagarCab::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger();
    const int cab = Campo(QStringLiteral("CODIGOPAGARCAB"))->AsInteger();
    EdEnabledField(kCONTA, !PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARBAIXA"),
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"), {escrit, cab})));
    EdEnabledField(QStringLiteral("CODIGOPESSOAFIN"), inserindo);
    EdEnabledField(kEMISSAO, inserindo);
    const bool parcelamento = inserindo || Campo(kPARCELAS)->AsInteger() == 0;
    for (const QString& c : {kVENCTO, kTIPOVENCTO, kDIAS, kPARCELAS, kVALOR}) EdEnabledField(c, parcelamento);
    EdEnabledField(QStringLiteral("DESCRTIPODOCCAB"), Campo(kTIPODOC)->AsInteger() == 99);
    const bool variavel = Campo(kTIPOVENCTO)->AsInteger() == 1 && !Campo(kTIPOVENCTO)->IsNull();
    EdEnabledField(kDIAS, variavel);
    EdRequiredField(kDIAS, variavel);
    EdEnabledField(kPARCELAS, Campo(kTIPOVENCTO)->AsInteger() != kAVista);
}

void TnDovraDMDOVRAContaPagarCab::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (!nClientDataSet->Active() || Campo(kTIPOVENCTO)->IsNull() || Campo(kTIPOVENCTO)->AsInteger() != kAVista) return;
    if (Campo(kPARCELAS)->AsInteger() != 1) Campo(kPARCELAS)->SetAsInteger(1);
    if (vazio(Campo(kVENCTO))) {
        if (!vazio(Campo(kEMISSAO))) Campo(kVENCTO)->SetValue(Campo(kEMISSAO)->AsDate());
        else if (!vazio(Campo(kENTRADA))) Campo(kVENCTO)->SetValue(Campo(kENTRADA)->AsDate());
    }
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    Campo(QStringLiteral("ORIGEMPAG"))->SetAsInteger(1);
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    const QString nome = f.FieldName().toUpper();
    if (nome == kTIPOVENCTO) {
        ConfigurarAutoValor(&f);
        ConfigurarCampo(&f);
    } else if (nome == kTIPODOC) {
        ConfigurarCampo(&f);
    }
}

bool TnDovraDMDOVRAContaPagarCab::DocumentoDuplicado() const
{
    TnCondicao cond(QStringLiteral("CODIGOPAGARCAB <> ? and CODIGOESCRIT = ? and CODIGOPESSOAFIN = ?"),
                    {Campo(QStringLiteral("CODIGOPAGARCAB"))->AsInteger(), Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(),
                     Campo(QStringLiteral("CODIGOPESSOAFIN"))->AsInteger()});
    bool algum = false;
    for (const QString& c : {QStringLiteral("NUMERONF"), QStringLiteral("SERIENF"), QStringLiteral("CHAVENFECAB")}) {
        const TnField* f = Campo(c);
        if (vazio(f)) continue;
        algum = true;
        cond = cond.E(TnCondicao(c + QStringLiteral(" = ?"), {c == QStringLiteral("NUMERONF") ? QVariant(f->AsInteger())
                                                                                             : QVariant(f->AsString())}));
    }
    return algum && PegarQtdRegistro(QStringLiteral("DOVRACONTAPAGARCAB"), cond) > 0;
}

void TnDovraDMDOVRAContaPagarCab::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(kPARCELAS)->AsInteger() < 1) throw EnField(kPARCELAS, TDovraMensagens::NumeroDeParcelasMaiorQueZero());
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() < 1)
        throw EnField(kDIAS, TDovraMensagens::PrazoEntreParcelasMaiorQueZero());
    if (Campo(kVALOR)->AsDecimal().sign() <= 0) throw EnField(kVALOR, TDovraMensagens::ZeroNegativoTitulo());
    const QVariant tipo = PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA"),
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Campo(kCONTA)->AsInteger()}));
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(kCONTA, TDovraMensagens::TipoContaSintetica());
    if (!vazio(Campo(kVENCTO)) && !vazio(Campo(kEMISSAO)) && Campo(kVENCTO)->AsDate() < Campo(kEMISSAO)->AsDate())
        throw EnField(kVENCTO, nDovraSPrimeiroVencimentoAnterior);
    if (DocumentoDuplicado() &&
        nMessageDlg(nDovraSDocumentoDuplicidade, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
        Abort();
}

void TnDovraDMDOVRAContaPagarCab::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // A payable with a settled instalment stays; the instalments themselves
    // go with the header in its save.
    if (PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARBAIXA"),
                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                                    {Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(),
                                     Campo(QStringLiteral("CODIGOPAGARCAB"))->AsInteger()})))
        throw EnException(TnListaTitulos::MsgTituloBaixado());
}

void TnDovraDMDOVRAContaPagarCab::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                    TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                           {delta.AsInteger(QStringLiteral("CODIGOESCRIT")), delta.AsInteger(QStringLiteral("CODIGOPAGARCAB"))});
    if (kind == TnUpdateKind::Delete) {
        // Settled meanwhile on another desktop: the save is refused.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTAPAGAR"), chave);
        if (PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARBAIXA"), chave)) throw EnException(TnListaTitulos::MsgTituloBaixado());
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTAPAGAR where ") + chave.Sql, chave.Valores);
        return;
    }
    // The instalments follow the header's account.
    if (kind == TnUpdateKind::Modify && delta.Alterado(kCONTA))
        nDMConexao().Executar(QStringLiteral("update DOVRACONTAPAGAR set CODIGOCONTA = ? where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                              {delta.AsInteger(kCONTA), delta.AsInteger(QStringLiteral("CODIGOESCRIT")),
                               delta.AsInteger(QStringLiteral("CODIGOPAGARCAB"))});
}
