#include "nDovraDMDovraContaReceberCab_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nFormInterface.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/ParcelasTitulo.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraContaReceberCab);
N_REGISTRAR_CLASSE(TnDovraDCDovraContaReceberCab);

namespace {
const QString kESCRIT = QStringLiteral("CODIGOESCRIT");
const QString kCAB = QStringLiteral("CODIGORECEBERCAB");
const QString kTIPOVENCTO = QStringLiteral("TIPOVENCTOCAB");
const QString kDIAS = QStringLiteral("DIASVENCTOCAB");
const QString kPARCELAS = QStringLiteral("PARCELASCAB");
const QString kVENCTO = QStringLiteral("DATAVENCTORECCAB");
const QString kEMISSAO = QStringLiteral("DATALANCAMENTORECCAB");
const QString kVALOR = QStringLiteral("VALORRECCAB");
const QString kCONTA = QStringLiteral("CODIGOCONTA");
const QString kTIPODOC = QStringLiteral("TIPODOCCAB");
const QString kBOLETO = QStringLiteral("CODIGOEMPRESACFGBOLETO");

bool vazioCab(const TnField* f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }
} // namespace

void TnDovraDMDovraContaReceberCab::Configurar()
{
    TnDMClientDataSet::Configurar();
    TnField* conta = Campo(kCONTA);
    conta->OnSetText = [this](TnField&, const QString& texto) { nClientDataSetCODIGOCONTASetText(texto); };
    conta->TamanhoTextoDigitado = 100;
}

bool TnDovraDMDovraContaReceberCab::TemRegistroBaixa()
{
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                           {Campo(kESCRIT)->AsInteger(), Campo(kCAB)->AsInteger()});
    return !PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"), chave) &&
           !PegarTemRegistro(QStringLiteral("DOVRAACERTOCR"), chave);
}

void TnDovraDMDovraContaReceberCab::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    EdEnabledField(QStringLiteral("CODIGOPESSOAFIN"), inserindo);
    EdEnabledField(kEMISSAO, inserindo);
    const bool plano = inserindo || Campo(kPARCELAS)->AsInteger() == 0;
    for (const QString& c : {kVENCTO, kTIPOVENCTO, kDIAS, kPARCELAS, kVALOR}) EdEnabledField(c, plano);
    const bool livre = TemRegistroBaixa();
    EdEnabledField(kBOLETO, livre && Campo(kTIPODOC)->AsInteger() != 3);
    EdEnabledField(kCONTA, livre);
    EdEnabledField(QStringLiteral("DESCRTIPODOCCAB"), Campo(kTIPODOC)->AsInteger() == 99);
    const bool variavel = !Campo(kTIPOVENCTO)->IsNull() && Campo(kTIPOVENCTO)->AsInteger() == 1;
    EdEnabledField(kDIAS, plano && variavel);
    EdRequiredField(kDIAS, variavel);
}

void TnDovraDMDovraContaReceberCab::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    Campo(QStringLiteral("ORIGEMREC"))->SetAsInteger(1);
}

void TnDovraDMDovraContaReceberCab::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    const QString nome = f.FieldName().toUpper();
    if (nome == kTIPODOC && f.AsInteger() == 3 && !Campo(kBOLETO)->IsNull()) Campo(kBOLETO)->Clear();
    if (nome == kTIPODOC || nome == kTIPOVENCTO) ConfigurarCampo(&f);
}

void TnDovraDMDovraContaReceberCab::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(kPARCELAS)->AsInteger() <= 0) throw EnField(kPARCELAS, TDovraMensagens::NumeroDeParcelasMaiorQueZero());
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() <= 0)
        throw EnField(kDIAS, TDovraMensagens::PrazoEntreParcelasMaiorQueZero());
    if (Campo(kVALOR)->AsDecimal().sign() <= 0) throw EnField(kVALOR, TDovraMensagens::ZeroNegativoTitulo());
    const QVariant tipo = PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA"),
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Campo(kCONTA)->AsInteger()}));
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(kCONTA, TDovraMensagens::TipoContaSintetica());
}

void TnDovraDMDovraContaReceberCab::CarregarTitulo(TnListaTitulos& lista)
{
    lista.TipoTitulo = 1;
    lista.CodigoEscrit = Campo(kESCRIT)->AsInteger();
    lista.CodigoCabecalho = Campo(kCAB)->AsInteger();
    lista.CodigoPessoaFin = Campo(QStringLiteral("CODIGOPESSOAFIN"))->AsInteger();
    lista.CodigoConta = Campo(kCONTA)->AsInteger();
    lista.DataEmissao = Campo(kEMISSAO)->AsDate();
    lista.ValorTotal = Campo(kVALOR)->AsDecimal();
    lista.PrimeiroVencimento = Campo(kVENCTO)->AsDate();
    lista.TipoVencimento = Campo(kTIPOVENCTO)->AsInteger() == 1 ? 1 : 0;
    lista.Prazo = Campo(kDIAS)->AsInteger();
    lista.QuantidadeParcelas = Campo(kPARCELAS)->AsInteger();
    lista.Observacao = Campo(QStringLiteral("HISTORICOCAIXACAB"))->AsString();
    lista.EspecieNF = Campo(QStringLiteral("ESPECIENF"))->AsString();
    lista.SerieNF = Campo(QStringLiteral("SERIENF"))->AsString();
    lista.NumeroNF = Campo(QStringLiteral("NUMERONF"))->AsInteger();
    lista.Erro.clear();
}

bool TnDovraDMDovraContaReceberCab::Parcelamento()
{
    TnListaTitulos& lista = TnListaTitulos::GetInstance();
    lista.Clear();
    if (!vazioCab(Campo(kEMISSAO)) && (vazioCab(Campo(kVENCTO)) || Campo(kEMISSAO)->AsDate() > Campo(kVENCTO)->AsDate()))
        throw EnField(kEMISSAO, QStringLiteral("A data do primeiro vencimento não pode ser menor que a data de emissão!"));
    if (Campo(kPARCELAS)->AsInteger() == 0)
        throw EnField(kPARCELAS, QStringLiteral("Antes de gerar o parcelamento, informe o número de parcelas!"));
    if (Campo(kTIPOVENCTO)->IsNull())
        throw EnField(kTIPOVENCTO, QStringLiteral("Antes de gerar o parcelamento, informe o tipo de vencimento!"));
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() == 0)
        throw EnField(kDIAS, QStringLiteral("Antes de gerar o parcelamento, informe o prazo entre as parcelas!"));
    if (Campo(kVALOR)->AsDecimal().isZero())
        throw EnField(kVALOR, QStringLiteral("Antes de gerar o parcelamento, informe o valor do título!"));
    if (vazioCab(Campo(kVENCTO)))
        throw EnField(kVENCTO, QStringLiteral("Antes de gerar o parcelamento, informe a data do primeiro vencimento!"));
    CarregarTitulo(lista);
    if (ParcelamentoSemTela || !nServicoForms()) {
        if (ParcelamentoSemTela) {
            ParcelamentoSemTela(lista);
        } else {
            TnParcelasTitulo regras(lista);
            regras.Gerar();
            regras.Fechar();
        }
        return lista.Confirmado;
    }
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TnDovraDPDetalhamentoTitulo")));
    if (!dp) return false;
    TnDMGuard guarda(dp);
    nMostrarProcessoModal(*dp, 500, 500);
    return lista.Confirmado;
}

void TnDovraDMDovraContaReceberCab::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // A new header, or one stored without instalments that now has a number
    // of them, runs the plan; unconfirmed, the row stays in edit.
    const bool gerar = ds.State() == TnDataSetState::Insert ||
                       (ds.State() == TnDataSetState::Edit && Campo(kPARCELAS)->Enabled() && Campo(kPARCELAS)->AsInteger() > 0);
    if (!gerar) return;
    m_titulosPendentes = false;
    if (!Parcelamento()) Abort();
    m_titulosPendentes = true;
}

void TnDovraDMDovraContaReceberCab::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    if (PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"),
                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                                    {Campo(kESCRIT)->AsInteger(), Campo(kCAB)->AsInteger()})))
        throw EnException(TnListaTitulos::MsgTituloBaixado());
}

void TnDovraDMDovraContaReceberCab::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                      TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const int escrit = delta.AsInteger(kESCRIT), cab = delta.AsInteger(kCAB);
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {escrit, cab});
    if (kind == TnUpdateKind::Delete) {
        // Received meanwhile on another desktop: the save is refused.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTARECEBER"), chave);
        if (PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"), chave)) throw EnException(TnListaTitulos::MsgTituloBaixado());
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTARECEBERFIADOR where ") + chave.Sql, chave.Valores);
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTARECEBER where ") + chave.Sql, chave.Valores);
        return;
    }
    if (m_titulosPendentes) {
        // The instalments the plan confirmed go in the header's own save.
        m_titulosPendentes = false;
        TnListaTitulos& lista = TnListaTitulos::GetInstance();
        lista.TipoTitulo = 1;
        lista.CodigoEscrit = escrit;
        lista.CodigoCabecalho = cab;
        for (TnTitulosFinanceiro& t : lista.Titulos) {
            t.CodigoEscrit = escrit;
            t.CodigoCabecalho = QString::number(cab);
        }
        lista.Salvar();
        if (!lista.Erro.trimmed().isEmpty()) {
            m_titulosPendentes = true;
            throw EnException(lista.Erro);
        }
        lista.Titulos.clear();
    }
    // The instalments follow the header's account, settled ones included.
    if (kind == TnUpdateKind::Modify && delta.Alterado(kCONTA))
        nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGOCONTA = ? where CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                              {delta.AsInteger(kCONTA), escrit, cab});
}

void TnDovraDMDovraContaReceberCab::nClientDataSetCODIGOCONTASetText(const QString& texto)
{
    TnField& conta = *Campo(kCONTA);
    if (texto.isEmpty() || texto == QStringLiteral("0")) {
        conta.Clear();
        return;
    }
    const int escrit = Campo(kESCRIT)->AsInteger();
    if (VerificarContaCtbInscrFederal(conta, texto, escrit)) return;
    bool inteiro = false;
    const qint64 numero = texto.trimmed().toLongLong(&inteiro);
    if (!inteiro) {
        const QString achada = ProcurarConta(escrit, texto);
        if (achada.isEmpty()) throw EnField(kCONTA, TDovraMensagens::ContaNaoLocalizada());
        conta.SetAsString(achada);
        return;
    }
    if (numero == 0)
        conta.Clear();
    else
        conta.SetAsString(texto.trimmed());
}

void TnDovraDMDovraContaReceberCab::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    form->CriarToolButton(QStringLiteral("Gerar Parcelamento"), QStringLiteral("Gerar Parcelamento"), 62, QStringLiteral("F6"),
                          [this] {
                              if (Campo(kPARCELAS)->Enabled() && Parcelamento()) m_titulosPendentes = true;
                          });
    form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRAContaReceber"), QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"), QStringLiteral("Rec"));
    form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRAContaReceberBaixa"), QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"),
                       QStringLiteral("Bax"));
    form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRACONTARECEBERFIADOR"), QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"),
                       QStringLiteral("Fia"));
}
