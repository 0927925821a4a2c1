#include "remittance/TarvoDPGerarRemessa_U.h"
#include "data/nDicionario.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoNomeArquivoRemessa_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"
#include "core/nCampoEscritorio.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>

N_REGISTRAR_CLASSE(TTarvoDPGerarRemessa);

QString TarvoSCaixaContaBanco() { return QStringLiteral("A conta caixa informada não possui banco."); }
QString TarvoSRemessaImpRelatorio() { return QStringLiteral("Deseja emitir o relatório da remessa?"); }

namespace {

int InteiroDe(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

struct TnEspeciesTitulo {
    QStringList Itens;
    QString Padrao;
};

// The title species of a layout and its default; no items: the layout has
// none.
TnEspeciesTitulo EspeciesTitulo(int leiaute, int emissao)
{
    if (leiaute == 1) return {{QStringLiteral("CH - Cheque=1"), QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=3"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=5"), QStringLiteral("DR - Duplicata Rural=6"), QStringLiteral("LC - Letra de Cambio=7"), QStringLiteral("NCC - Nota de Credito Comercial=8"), QStringLiteral("NCE - Nota de Credito A Exportação=9"), QStringLiteral("NCI - Nota de Credito Industrial=10"), QStringLiteral("NCR - Nota de Credito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("FAT - Fatura=18"), QStringLiteral("ND - Nota de Debito=19"), QStringLiteral("AP - Apólice de Seguro=20"), QStringLiteral("ME - Mensalidade Escolar=21"), QStringLiteral("PC - Parcela de Consorcio=22"), QStringLiteral("Outros=23")}, QStringLiteral("2")};
    if (leiaute == 3 || leiaute == 27) return {{QStringLiteral("CH - Cheque=1"), QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=3"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=5"), QStringLiteral("DR - Duplicata Rural=6"), QStringLiteral("LC - Letra de Cambio=7"), QStringLiteral("NCC - Nota de Credito Comercial=8"), QStringLiteral("NCE - Nota de Credito A Exportação=9"), QStringLiteral("NCI - Nota de Credito Industrial=10"), QStringLiteral("NCR - Nota de Credito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("FAT - Fatura=18"), QStringLiteral("ND - Nota de Debito=19"), QStringLiteral("AP - Apólice de Seguro=20"), QStringLiteral("ME - Mensalidade Escolar=21"), QStringLiteral("PC - Parcela de Consorcio=22"), QStringLiteral("Outros=99")}, QStringLiteral("2")};
    if (leiaute == 4) return {{QStringLiteral("DM - Duplicata Mercantil=1"), QStringLiteral("NP - Nota Promissória=2"), QStringLiteral("DS - Duplicata de Prestação de Serviços=3"), QStringLiteral("NS - Nota de Seguro=5"), QStringLiteral("LC - Letra de Câmbio=6"), QStringLiteral("OU - Outros=9")}, QStringLiteral("2")};
    if (leiaute == 5) return {{QStringLiteral("CH - Cheque=1"), QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=3"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=5"), QStringLiteral("DR - Duplicata Rural=6"), QStringLiteral("LC - Letra de Câmbio=7"), QStringLiteral("NCC - Nota de Crédito Comercial=8"), QStringLiteral("NCE - Nota de Crédito a Exportação=9"), QStringLiteral("NCI - Nota de Crédito Industrial=10"), QStringLiteral("NCR - Nota de Crédito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("ND - Nota de Débito=19"), QStringLiteral("AP - Apólice de Seguro=20")}, QStringLiteral("2")};
    if (leiaute == 7) return {{QStringLiteral("Duplicata Mercantil por Indicação (DMI)=A"), QStringLiteral("Duplicata Rural (DR)=B"), QStringLiteral("Nota Promissória (NP)=C"), QStringLiteral("Nota Promissória Rural (NR)=D"), QStringLiteral("Nota de Seguros (NS)=E"), QStringLiteral("Recibo (RC)=G"), QStringLiteral("Letra de Câmbio (LC)=H"), QStringLiteral("Nota de Débito (ND)=I"), QStringLiteral("Duplicata de Serviço por Indicação (DSI)=J"), QStringLiteral("Outros (OS)=K")}, QStringLiteral("A")};
    if (leiaute == 9 && emissao == 1) return {{QStringLiteral("Duplicata=1"), QStringLiteral("Nota  Promissória=2"), QStringLiteral("Nota  de  Seguro=3"), QStringLiteral("Cobrança  Seriada=4"), QStringLiteral("Recibo=5"), QStringLiteral("Letra  de  Câmbio=10"), QStringLiteral("Duplicata  Prestação  de  Serviço=11"), QStringLiteral("Outros=99")}, QStringLiteral("1")};
    if (leiaute == 9) return {{QStringLiteral("Duplicata=21"), QStringLiteral("Nota Promissória=22"), QStringLiteral("Nota de Seguro=23"), QStringLiteral("Cobrança Seriada=24"), QStringLiteral("Recibo=25"), QStringLiteral("Letra de Câmbio=30"), QStringLiteral("Duplicata Prestação de Serviço=31"), QStringLiteral("Outros=39")}, QStringLiteral("21")};
    if (leiaute == 11) return {{QStringLiteral("DM - Duplicata Mercantil=1"), QStringLiteral("NP - Nota Promissória=2"), QStringLiteral("RC - Recibo=5"), QStringLiteral("LC - Letra de Cambio=10"), QStringLiteral("DS - Duplicata de Serviço=11"), QStringLiteral("Outros=99")}, QStringLiteral("1")};
    if (leiaute == 15 || leiaute == 16 || leiaute == 32 || leiaute == 35) return {{QStringLiteral("Duplicata=1"), QStringLiteral("Nota Promissória=2"), QStringLiteral("Nota de Seguro=3"), QStringLiteral("Cobrança Seriada=4"), QStringLiteral("Recibo=5"), QStringLiteral("Letras de Câmbio=10"), QStringLiteral("Nota de Débito=11"), QStringLiteral("Duplicata de Serviço=12"), QStringLiteral("Outros=99")}, QStringLiteral("12")};
    if (leiaute == 17) return {{QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("RC - Recibo=17"), QStringLiteral("AP - Apólice de Seguro=20")}, QStringLiteral("2")};
    if (leiaute == 19) return {{QStringLiteral("Duplicata Mercantil=1"), QStringLiteral("Nota Promissória=2"), QStringLiteral("Nota de Seguro=3"), QStringLiteral("Mensalidade Escolar=4"), QStringLiteral("Recibo=5"), QStringLiteral("Contrato=6"), QStringLiteral("Cosseguros=7"), QStringLiteral("Duplicata de Serviço=8"), QStringLiteral("Letra de Câmbio=9"), QStringLiteral("Nota de Débitos=13"), QStringLiteral("Documento de Dívida=15"), QStringLiteral("Encargos Condominiais=16"), QStringLiteral("Conta de Prestação de Serviços=17"), QStringLiteral("Diversos=99")}, QStringLiteral("1")};
    if (leiaute == 21) return {{QStringLiteral("DM - DUPLICATA MERCANTIL=2"), QStringLiteral("DS - DUPLICATA DE SERVIÇO=4"), QStringLiteral("DR - DUPLICATA RURAL=6"), QStringLiteral("LC - LETRA DE CÂMBIO=7"), QStringLiteral("NCC - NOTA DE CRÉDITO COMERCIAL=8"), QStringLiteral("NCI - NOTA DE CRÉDITO INDUSTRIAL=10"), QStringLiteral("NP - NOTA PROMISSÓRIA=12"), QStringLiteral("NPR - NOTA PROMISSÓRIA RURAL=13"), QStringLiteral("NS - NOTA DE SEGURO=16"), QStringLiteral("RC - RECIBO=17"), QStringLiteral("ND - NOTA DE DÉBITO=19"), QStringLiteral("AP - APÓLICE DE SEGURO=20"), QStringLiteral("OUTROS=99")}, QStringLiteral("2")};
    if (leiaute == 24) return {{QStringLiteral("Apólice de Seguro=AP"), QStringLiteral("Dívida Ativa da União=DU"), QStringLiteral("Dívida Ativa do Estado=DE"), QStringLiteral("Dívida Ativa do Município=DP"), QStringLiteral("Duplicata Mercantil=DM"), QStringLiteral("Duplicata de Prest. Serviço=DS"), QStringLiteral("Letra de Cambio=LC"), QStringLiteral("Nota de Débito=ND"), QStringLiteral("Recibo=RC"), QStringLiteral("Nota de Seguro=SG"), QStringLiteral("Nota Promissoria=NP")}, QStringLiteral("DM")};
    if (leiaute == 26 || leiaute == 28 || leiaute == 29) return {{QStringLiteral("DM – Duplicata Mercantil=02"), QStringLiteral("DS – Duplicata de Serviço=04"), QStringLiteral("DSI - Duplicata de serviço p/ Indicação=05"), QStringLiteral("LC – Letra de Câmbio=07"), QStringLiteral("NP – Nota Promissória=12"), QStringLiteral("RC – Recibo=17"), QStringLiteral("ND – Nota de Débito=19"), QStringLiteral("NS – Nota de Serviço=20"), QStringLiteral("Outros=99")}, QStringLiteral("02")};
    if (leiaute == 31) return {{QStringLiteral("CH - Cheque=01"), QStringLiteral("DM - Duplicata Mercantil=02"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=03"), QStringLiteral("DS - Duplicata de Serviço=04"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=05"), QStringLiteral("DR - Duplicata Rural=06"), QStringLiteral("LC - Letra de Câmbio=07"), QStringLiteral("NCC - Nota de Crédito Comercial=08"), QStringLiteral("NCE - Nota de Crédito a Exportação=09"), QStringLiteral("NCI - Nota de Crédito Industrial=10"), QStringLiteral("NCR - Nota de Crédito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("FAT - Fatura=18"), QStringLiteral("ND - Nota de Débito=19"), QStringLiteral("AP - Apólice de Seguro=20"), QStringLiteral("ME - Mensalidade Escolar=21"), QStringLiteral("PC - Parcela de Consórcio=22"), QStringLiteral("NF - Nota Fiscal=23"), QStringLiteral("DD - Documento de Dívida=24"), QStringLiteral("CPR - Cédula de Produto Rural =25"), QStringLiteral("WA - Warrant=26"), QStringLiteral("DAE - Dívida Ativa de Estado=27"), QStringLiteral("DAM - Dívida Ativa de Município=28"), QStringLiteral("DAU - Dívida Ativa da União=29"), QStringLiteral("EC - Encargos Condominais=30"), QStringLiteral("OU - Outros=99")}, QStringLiteral("02")};
    if (leiaute == 37) return {{QStringLiteral("Duplicata Mercantil=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Recibo=03"), QStringLiteral("Nota de Seguro=05"), QStringLiteral("Duplicata de Prestação de Serviços=06"), QStringLiteral("Outros Documentos=07"), QStringLiteral("Desconto Escritural=09")}, QStringLiteral("01")};
    if (leiaute == 38) return {{QStringLiteral("DM - Duplicata Mercantil=01"), QStringLiteral("NP - Nota Promissória=02"), QStringLiteral("CH - Cheque=03"), QStringLiteral("Carnê=04"), QStringLiteral("RC - Recibo=05"), QStringLiteral("DS - Duplicata de Prestação de Serviços=06"), QStringLiteral("OU - Outros Documentos=19")}, QStringLiteral("01")};
    if (leiaute == 39) return {{QStringLiteral("Duplicata=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Recibo=03"), QStringLiteral("Letra de Câmbio=10"), QStringLiteral("Nota de Débito=11"), QStringLiteral("Duplicata de Serviço=12"), QStringLiteral("Outros=99")}, QStringLiteral("01")};
    if (leiaute == 46) return {{QStringLiteral("Duplicata Mercantil=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Nota de Seguro=03"), QStringLiteral("Recibo=05"), QStringLiteral("Duplicata de Serviços=09")}, QStringLiteral("01")};
    if (leiaute == 47) return {{QStringLiteral("Duplicata Mercantil=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Nota de Seguro=03"), QStringLiteral("Cobrança Seriada=04"), QStringLiteral("Recibo=05"), QStringLiteral("Letras de Câmbio=10"), QStringLiteral("Nota de Débito=11"), QStringLiteral("Duplicata de Serviço=12"), QStringLiteral("Boleto de Proposta=30"), QStringLiteral("outros=99")}, QStringLiteral("01")};
    return {};
}

} // namespace

TTarvoDPGerarRemessa::TTarvoDPGerarRemessa() = default;
TTarvoDPGerarRemessa::~TTarvoDPGerarRemessa() = default;

void TTarvoDPGerarRemessa::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    FDeveCarregarParamsLayout = false;
    FOpcoesPostagemTituloParaSigcb = {QStringLiteral("Postagem pelo Cedente=0"), QStringLiteral("Sacado via Correios=1"),
                                      QStringLiteral("Cedente via Agência CAIXA=2"), QStringLiteral("Sacado via e-mail=3"),
                                      QStringLiteral("Sacado via SMS=4")};
    Param(QStringLiteral("pLayout")).Itens = TarvoLeiautesRemessa::ItensRemessa();
    Param(QStringLiteral("pData")).SetValue(Date());
    // The byte of the Sicredi our-number is asked only for its layout.
    Param(QStringLiteral("pByte")).Enabled = false;
    npqPowerParam.OnParamEnter = [this](TnParamItem& p) { npqPowerParamParamEnter(p); };
    npqPowerParam.OnParamExit = [this](TnParamItem& p) { npqPowerParamParamExit(p); };
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

int TTarvoDPGerarRemessa::LeiauteAtual() { return InteiroDe(Param(QStringLiteral("pLayout")).GetAsString()); }

void TTarvoDPGerarRemessa::LigarParam(const char* nome, bool ligado)
{
    npqPowerParam.EdEnabledField(QString::fromLatin1(nome), ligado);
    npqPowerParam.EdRequiredField(QString::fromLatin1(nome), ligado);
}

bool TTarvoDPGerarRemessa::EhCefSigcb() { return LeiauteAtual() == 27; }

bool TTarvoDPGerarRemessa::VerificarCodigoCedenteSigcb()
{
    const QString conta = Param(QStringLiteral("pContaCaixa")).GetAsString().trimmed();
    if (conta.isEmpty()) return false;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOBANCO, CODIGOCEDENTE from CAIXACONTA where CODIGOCAIXACONTA = ?"), {conta.toLongLong()});
    if (!q.next()) return false;
    const bool ok = q.value(0).toInt() == 104 && q.value(1).toString().size() != 14;
    q.finish();
    return ok;
}

void TTarvoDPGerarRemessa::ConfigurarNossoNumero()
{
    const QString conta = Param(QStringLiteral("pContaCaixa")).GetAsString().trimmed();
    if (conta.isEmpty()) return;
    LigarParam("pNossoNumero", true);
    const QVariant proximo = TnDMSQLDataSet::Instance().PegarProximoCodigo(
        QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"),
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta.toLongLong()}), 0, 1);
    Param(QStringLiteral("pNossoNumero")).SetValue(QString::number(proximo.toLongLong()));
}

// ---------------------------------------------------------------- configurators

void TTarvoDPGerarRemessa::ConfigurarComboPostagemTitulos()
{
    const int leiaute = LeiauteAtual();
    LigarParam("pPostagemTitulo", QList<int>{3, 4, 7, 24, 27}.contains(leiaute));
    TnParamItem& p = Param(QStringLiteral("pPostagemTitulo"));
    if (leiaute == 24) {
        p.Itens = {QStringLiteral("Bloqueto Envelopado e Expedido pelo BB=01"),
                   QStringLiteral("Bloqueto Aberto e Devolvido ao Cliente=02"),
                   QStringLiteral("Bloqueto Envelopado e Devolvido ao Cliente=03")};
        p.SetValue(QStringLiteral("01"));
    } else if (EhCefSigcb()) {
        p.Itens = FOpcoesPostagemTituloParaSigcb;
        p.SetValue(QStringLiteral("1"));
    } else {
        p.Itens = {QStringLiteral("Postar o título=S"), QStringLiteral("Não postar e remeter para o Cedente=N")};
        p.SetValue(QStringLiteral("S"));
    }
}

void TTarvoDPGerarRemessa::ConfigurarCampoDestinoArquivo()
{
    const bool pasta = QList<int>{7, 16, 26, 29, 32}.contains(LeiauteAtual());
    LigarParam("pCaminhoPastaDestino", pasta);
    LigarParam("pCaminhoArquivo", !pasta);
}

void TTarvoDPGerarRemessa::ConfiguraComboMulta()
{
    TnParamItem& p = Param(QStringLiteral("pMulta"));
    p.Itens = {QStringLiteral("Sem Multa=0"), QStringLiteral("Valor Fixo=1"), QStringLiteral("Percentual=2")};
    if (LeiauteAtual() == 17) p.Itens.removeFirst();
    p.SetValue(QStringLiteral("1"));
}

void TTarvoDPGerarRemessa::ConfigurarParametroAceite()
{
    LigarParam("pAceite", QList<int>{23, 46, 47}.contains(LeiauteAtual()));
}

void TTarvoDPGerarRemessa::ConfigurarParametroIdentificacaoOcorrencia()
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pIdentificacaoOcorrencia"));
    if (leiaute == 13 || leiaute == 30)
        p.Itens = {QStringLiteral("Registro de Títulos=01"), QStringLiteral("Solicitação de Baixa=02"),
                   QStringLiteral("Concessão de Abatimento=04"), QStringLiteral("Cancelamento de Abatimento=05"),
                   QStringLiteral("Alteração de Vencimento=06"), QStringLiteral("Alteração de Seu Número=08"),
                   QStringLiteral("Instrução para Protestar=09"), QStringLiteral("Instrução para Sustar Protesto=10"),
                   QStringLiteral("Instrução para Dispensar Juros=11"), QStringLiteral("Alteração de Pagador=12"),
                   QStringLiteral("Alteração de Outros Dados=31"),
                   QStringLiteral("Baixa - Pagamento Direto ao Beneficiário=34")};
    else if (leiaute == 32)
        p.Itens = {QStringLiteral("Remessa=01"), QStringLiteral("Pedido de baixa=02"),
                   QStringLiteral("Concessão de Abatimento=04"), QStringLiteral("Cancelamento de Abatimento=05"),
                   QStringLiteral("Alteração de vencimento=06"), QStringLiteral("Alteração de Seu Número=08"),
                   QStringLiteral("Alteração de outros dados (Alteração de dados do pagador)=31")};
    else if (leiaute == 50)
        p.Itens = {QStringLiteral("Entrada de Títulos - Remessa=01"), QStringLiteral("Pedido de Baixa=02"),
                   QStringLiteral("Alteração de Vencimento=06"), QStringLiteral("Protestar=09"),
                   QStringLiteral("Sustar Protesto e Manter em Carteira=11"),
                   QStringLiteral("Alteração número controle do Participante - de Seu número=22"),
                   QStringLiteral("Alterar dados do Pagador=23"), QStringLiteral("Sustar Protesto e Baixar Título=25"),
                   QStringLiteral("Protesto automático=26"), QStringLiteral("Alteração de Carteira=40")};
    else
        p.Itens = {QStringLiteral("Inclusão=01"), QStringLiteral("Pedido de baixa=02"),
                   QStringLiteral("Alteração de vencimento=06"), QStringLiteral("Pedido de Protesto=09"),
                   QStringLiteral("Sustar protesto e baixar título=18"),
                   QStringLiteral("Sustar protesto e manter carteira=19")};
    p.SetValue(QStringLiteral("01"));
    LigarParam("pIdentificacaoOcorrencia", QList<int>{13, 16, 30, 32, 50}.contains(leiaute));
}

void TTarvoDPGerarRemessa::ConfiguraComboJuro()
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pJuro"));
    if (leiaute == 46) {
        p.Itens = {QStringLiteral("Valor por Dia=1")};
    } else {
        p.Itens = {QStringLiteral("Valor por Dia=1"), QStringLiteral("Taxa Mensal=2"), QStringLiteral("Isento=3")};
        if (leiaute == 17)
            p.Itens << QStringLiteral("Utilizar comissão permanência do Banco por dia de atraso=4")
                    << QStringLiteral("Tolerância valor por dia (cobrar juros a partir de)=5")
                    << QStringLiteral("Tolerância taxa mensal (cobrar juros a partir de)=6");
    }
    p.SetValue(QStringLiteral("1"));
}

void TTarvoDPGerarRemessa::ConfiguraComboEmissaoBoleto()
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pEmissaoBoleto"));
    if (leiaute == 23 || leiaute == 25) {
        p.Itens = {QStringLiteral("04 - Cobrança Direta=04"), QStringLiteral("06 - Cobrança Escritural=06"),
                   QStringLiteral("08 - Cobrança Credenciada Banrisul=08"), QStringLiteral("09 - Títulos de Terceiros=09")};
        p.SetValue(QStringLiteral("04"));
        LigarParam("pNossoNumero", false);
        Param(QStringLiteral("pNossoNumero")).SetValue(QStringLiteral(" "));
    } else {
        p.Itens = {QStringLiteral("Banco Emite=1"), QStringLiteral("Cliente Emite=2"),
                   QStringLiteral("Banco Emite e Gera Nosso Número=3")};
        p.SetValue(QStringLiteral("1"));
        ConfigurarNossoNumero();
    }
}

void TTarvoDPGerarRemessa::ConfigurarComboNegativacao()
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pFormaNegativacao"));
    if (leiaute == 29)
        p.Itens = {QStringLiteral("Não Incluir=0"), QStringLiteral("Negativação Sem Protesto=2")};
    else
        p.Itens = {QStringLiteral("Não Incluir=0"), QStringLiteral("Não negativar automaticamente=1"),
                   QStringLiteral("Negativar automaticamente=2")};
    if (p.GetAsString().trimmed().isEmpty()) p.SetValue(QStringLiteral("0"));
    LigarParam("pFormaNegativacao", leiaute == 7 || leiaute == 29);
}

void TTarvoDPGerarRemessa::ConfigurarTipoCobranca()
{
    const bool fixo = LeiauteAtual() == 50;
    if (fixo) Param(QStringLiteral("pTipoCobranca")).SetValue(QStringLiteral("1"));
    Param(QStringLiteral("pTipoCobranca")).Enabled = !fixo;
}

void TTarvoDPGerarRemessa::ConfigurarEspecieTitulo(int emissao)
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pEspecieTitulo"));
    p.Itens.clear();
    const TnEspeciesTitulo especies = EspeciesTitulo(leiaute, emissao);
    if (!especies.Itens.isEmpty()) {
        p.Itens = especies.Itens;
        p.SetValue(especies.Padrao);
        LigarParam("pEspecieTitulo", true);
        return;
    }
    p.SetValue(QString());
    LigarParam("pEspecieTitulo", !QList<int>{23, 25, 13, 30, 50}.contains(leiaute));
}

void TTarvoDPGerarRemessa::ConfigurarProtesto()
{
    const int leiaute = LeiauteAtual();
    const TnParamItem& negativacao = Param(QStringLiteral("pFormaNegativacao"));
    TnParamItem& protesto = Param(QStringLiteral("pProtesto"));
    const bool permitido = !negativacao.Enabled || InteiroDe(negativacao.GetAsString()) == 0;
    protesto.Enabled = permitido;
    if (!permitido) protesto.SetValue(QStringLiteral("3"));
    const QString valor = protesto.GetAsString().trimmed();
    QString padraoBaixa;
    if ((valor == u"1" || valor == u"2") && protesto.Enabled) {
        LigarParam("pProtestoDias", true);
        padraoBaixa = QStringLiteral("2");
    } else {
        LigarParam("pProtestoDias", false);
        Param(QStringLiteral("pProtestoDias")).SetValue(QStringLiteral(" "));
        padraoBaixa = QStringLiteral("1");
    }
    const bool baixa = valor == u"3" && (QList<int>{3, 4, 17, 19, 31}.contains(leiaute) || EhCefSigcb());
    LigarParam("pBxaDevolucao", baixa);
    Param(QStringLiteral("pBxaDevolucao")).SetValue(padraoBaixa);
    LigarParam("pBxaDevolucaoDias", baixa && padraoBaixa == u"1");
    Param(QStringLiteral("pBxaDevolucaoDias")).SetValue(QString());
}

void TTarvoDPGerarRemessa::npqPowerParamParamChange(TnParamItem& param)
{
    auto eh = [&param](const char* nome) { return param.Nome.compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0; };
    const int leiaute = LeiauteAtual();
    const int emissao = InteiroDe(Param(QStringLiteral("pEmissaoBoleto")).GetAsString());

    if (eh("pEmissaoBoleto")) {
        if (emissao == 1 || ((leiaute == 23 || leiaute == 25) && emissao == 8)) {
            ConfigurarNossoNumero();
        } else {
            LigarParam("pNossoNumero", false);
            Param(QStringLiteral("pNossoNumero")).SetValue(QStringLiteral(" "));
        }
    }
    if (eh("pProtesto")) ConfigurarProtesto();
    if (eh("pBxaDevolucao")) {
        const TnParamItem& baixa = Param(QStringLiteral("pBxaDevolucao"));
        LigarParam("pBxaDevolucaoDias", baixa.Enabled && baixa.GetAsString().trimmed() == u"1");
        Param(QStringLiteral("pBxaDevolucaoDias")).SetValue(QString());
    }
    if (eh("pLayout")) {
        ConfigurarCampoDestinoArquivo();
        ConfiguraComboMulta();
        ConfigurarParametroAceite();
        ConfiguraComboJuro();
        ConfigurarParametroIdentificacaoOcorrencia();
        ConfiguraComboEmissaoBoleto();
        if (leiaute == 26 || leiaute == 29) Param(QStringLiteral("pEmissaoBoleto")).SetValue(QStringLiteral("3"));
        ConfigurarComboNegativacao();
        const bool carteira = QList<int>{1, 3, 4, 15, 16, 19, 23, 24, 25, 26, 27, 29, 31, 32, 35, 38, 39, 47}.contains(leiaute);
        LigarParam("pCarteira", carteira);
        if (!carteira) Param(QStringLiteral("pCarteira")).SetValue(QString());
        ConfigurarComboPostagemTitulos();
        ConfigurarEspecieTitulo(emissao);
        LigarParam("pPrefixoNossoNumero", leiaute == 39);
        // The Sicredi our-number byte.
        Param(QStringLiteral("pByte")).Enabled = leiaute == 7;
    }
    {
        TnParamItem& variacao = Param(QStringLiteral("pVariacao"));
        LigarParam("pVariacao", leiaute == 1);
        if (variacao.Enabled && variacao.GetAsString().trimmed().isEmpty()) variacao.SetValue(QStringLiteral("0"));
        else if (!variacao.Enabled) variacao.SetValue(QString());
    }
    if (eh("pFormaNegativacao")) {
        const TnParamItem& negativacao = Param(QStringLiteral("pFormaNegativacao"));
        const bool dias = negativacao.Enabled && (leiaute == 7 || leiaute == 29) &&
                          InteiroDe(negativacao.GetAsString()) == 2;
        LigarParam("pNegativacaoDias", dias);
        if (!dias) Param(QStringLiteral("pNegativacaoDias")).SetValue(QString());
        ConfigurarProtesto();
    }
    if (eh("pLayout") || eh("pMulta")) {
        const bool dias = QList<int>{17, 19, 29}.contains(leiaute) && Param(QStringLiteral("pMulta")).GetAsString().trimmed() != u"0";
        LigarParam("pDiaCobrancaMulta", dias);
        if (!dias) Param(QStringLiteral("pDiaCobrancaMulta")).SetValue(QStringLiteral("0"));
    }
    if (eh("pLayout") && FDeveCarregarParamsLayout) CarregarParametrosLeiaute();
    if (eh("pLayout")) ConfigurarTipoCobranca();
}

// ---------------------------------------------------------------- memory

namespace {

// What a caller sets for one run (a silent run, the reference to its data)
// is not kept for the next opening.
bool GuardadoPorLeiaute(const QString& nome)
{
    return nome.compare(QStringLiteral("pCds"), Qt::CaseInsensitive) != 0 &&
           nome.compare(QStringLiteral("pRelatorioProcesso"), Qt::CaseInsensitive) != 0;
}

} // namespace

QString TTarvoDPGerarRemessa::SecaoParametrosLeiaute()
{
    return QStringLiteral("TTarvoDPGerarRemessa_L") + Param(QStringLiteral("pLayout")).GetAsString().trimmed();
}

QString TTarvoDPGerarRemessa::ArquivoParametrosLeiaute()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(pasta).filePath(SecaoParametrosLeiaute() + QStringLiteral(".npr"));
}

void TTarvoDPGerarRemessa::SalvarParametrosLeiaute()
{
    if (Param(QStringLiteral("pLayout")).GetAsString().trimmed().isEmpty()) return;
    QDir().mkpath(QFileInfo(ArquivoParametrosLeiaute()).absolutePath());
    QSettings arquivo(ArquivoParametrosLeiaute(), QSettings::IniFormat);
    arquivo.beginGroup(SecaoParametrosLeiaute());
    arquivo.remove(QString());
    for (const auto& p : npqPowerParam.Params()) {
        if (!GuardadoPorLeiaute(p->Nome)) continue;
        arquivo.setValue(p->Nome, p->Tipo == TnTipoParam::Date ? p->GetAsDate().toString(Qt::ISODate) : p->GetAsString());
    }
    arquivo.endGroup();
    arquivo.sync();
}

void TTarvoDPGerarRemessa::CarregarParametrosLeiaute()
{
    const QString exclusao = u';' + ExclusaoParametrosLeiaute().toUpper();
    auto excluido = [&exclusao](const QString& nome) { return exclusao.contains(u';' + nome.toUpper() + u';'); };
    if (QFile::exists(ArquivoParametrosLeiaute())) {
        QSettings arquivo(ArquivoParametrosLeiaute(), QSettings::IniFormat);
        if (arquivo.status() == QSettings::NoError) {
            arquivo.beginGroup(SecaoParametrosLeiaute());
            // The values first, without events: the rules then run for
            // each one in panel order.
            const auto evento = npqPowerParam.OnParamChange;
            npqPowerParam.OnParamChange = nullptr;
            for (const auto& p : npqPowerParam.Params()) {
                if (excluido(p->Nome) || !arquivo.contains(p->Nome)) continue;
                if (!GuardadoPorLeiaute(p->Nome)) continue;
                const QString v = arquivo.value(p->Nome).toString();
                if (p->Tipo == TnTipoParam::Date) p->SetValue(QDate::fromString(v, Qt::ISODate));
                else p->SetValue(v);
            }
            npqPowerParam.OnParamChange = evento;
        }
    }
    for (const auto& p : npqPowerParam.Params())
        if (!excluido(p->Nome)) npqPowerParamParamChange(*p);
}

void TTarvoDPGerarRemessa::AntesExecutareAbrirTransacao()
{
    TnDMPowerParam::AntesExecutareAbrirTransacao();
    SalvarParametrosLeiaute();
}

// ---------------------------------------------------------------- panel

void TTarvoDPGerarRemessa::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The office of the user's selection is proposed; one already given stays.
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    if (escrit.GetAsString().trimmed().isEmpty())
        if (const TnParamSelecao* s = nDMConexao().Selecao().FindParam(nCampoEscritorio); s && !s->IsNull())
            escrit.SetValue(QString::number(s->AsInteger()));
    // The file is chosen in a save dialog.
    Param(QStringLiteral("pCaminhoArquivo")).OnBotao = [this] {
        TnParamItem& p = Param(QStringLiteral("pCaminhoArquivo"));
        QString arquivo = p.GetAsString();
        if (EscolherArquivoGravar(QStringLiteral("Arquivo de remessa"),
                                  QStringLiteral("Arquivo de remessa (*.rem *.crm *.txt);;Todos os arquivos (*)"), arquivo))
            p.SetValue(arquivo);
    };
    Param(QStringLiteral("pIdentificacaoOcorrencia")).SetValue(QStringLiteral("01"));
    ConfigurarComboPostagemTitulos();
    ConfigurarCampoDestinoArquivo();
    ConfiguraComboMulta();
    ConfigurarParametroAceite();
    ConfigurarParametroIdentificacaoOcorrencia();
    ConfiguraComboJuro();
    LigarParam("pTipo", EhCefSigcb());
    CarregarParametrosLeiaute();
    FDeveCarregarParamsLayout = true;
}

void TTarvoDPGerarRemessa::npqPowerParamParamExit(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pContaCaixa"), Qt::CaseInsensitive) != 0) return;
    ConfigurarComboPostagemTitulos();
    LigarParam("pTipo", EhCefSigcb());
}

void TTarvoDPGerarRemessa::npqPowerParamParamEnter(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pNossoNumero"), Qt::CaseInsensitive) != 0) return;
    if (Param(QStringLiteral("pEmissaoBoleto")).GetAsString().trimmed() == u"1") ConfigurarNossoNumero();
}

void TTarvoDPGerarRemessa::ValidarDado()
{
    // The postage has a text of its own: it is checked before the generic
    // check of required parameters would name it.
    const TnParamItem& postagem = Param(QStringLiteral("pPostagemTitulo"));
    if (postagem.Enabled && postagem.GetAsString().trimmed().isEmpty())
        throw EnParam(postagem.Nome, MsgPostagem());
    TnDMPowerParam::ValidarDado();
}

// ---------------------------------------------------------------- run

TnDMClientDataSet* TTarvoDPGerarRemessa::DataSetOrigem() const
{
    return m_origem ? m_origem->DMRemessa() : nullptr;
}

void TTarvoDPGerarRemessa::Liberar()
{
    Param(QStringLiteral("pCds")).SetValue(QVariant());
    m_gerente.reset();
    m_destino.reset();
    m_origem.reset();
}

void TTarvoDPGerarRemessa::Executar()
{
    TnDMPowerParam::Executar();
    auto texto = [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };

    const TnParamItem& variacao = Param(QStringLiteral("pVariacao"));
    if (variacao.Enabled && variacao.GetAsString().size() > 3)
        throw EnException(QStringLiteral("A variação da carteira deve ter no máximo três dígitos"));
    const TnParamItem& negDias = Param(QStringLiteral("pNegativacaoDias"));
    if (negDias.Enabled && InteiroDe(negDias.GetAsString()) > 99)
        throw EnException(QStringLiteral("O valor de \"Número de dias para negativação automática\" deve ser menor que 100"));

    Param(QStringLiteral("pCodigoBancoCorrespondente")).SetValue(QStringLiteral("0"));
    FLayout = InteiroDe(texto("pLayout"));

    if ((FLayout == 3 || EhCefSigcb()) && texto("pProtesto") == u"3" && texto("pBxaDevolucao") == u"1") {
        const int dias = InteiroDe(texto("pBxaDevolucaoDias"));
        if (dias < 5 || dias > 120) {
            Msg(ntMsgErro, QStringLiteral("A quantidade de dias para Baixa/Devolução do titulo deve estar entre o "
                                          "intervalo de 5 a 120."));
            return;
        }
    }
    if (EhCefSigcb() && !VerificarCodigoCedenteSigcb())
        throw EnException(QStringLiteral("O código do cedente da conta caixa informada não é compatível com o layout "
                                         "\"CEF Padrão CNAB 240 SIGCB\". O mesmo deve possuir o formato \"000000\""));
    if (FLayout == 3 && VerificarCodigoCedenteSigcb())
        throw EnException(QStringLiteral("O código do cedente da conta caixa informada não é compatível com o layout "
                                         "\"CEF Padrão CNAB 240\". O mesmo deve possuir o formato \"000.00000000.0\""));
    // The refusals of the layout: a level-0 stop, or a raise for BANCOOB 400.
    const QString recusa =
        TarvoLeiautesRemessa::RecusaRemessa(FLayout, texto("pProtesto"), texto("pEmissaoBoleto"), texto("pJuro"), texto("pMulta"));
    if (!recusa.isEmpty()) {
        Msg(ntMsgErro, recusa);
        return;
    }

    // A new run replaces what an earlier silent run kept.
    Liberar();
    const bool silencioso = texto("pRelatorioProcesso").compare(QStringLiteral("R"), Qt::CaseInsensitive) == 0;
    struct Liberacao {
        TTarvoDPGerarRemessa* dp;
        bool manter;
        ~Liberacao()
        {
            if (!manter) dp->Liberar();
        }
    } liberacao{this, silencioso};

    m_gerente = std::make_unique<TnGerenteRemessa>();
    m_origem = std::make_unique<TnOrigemRemessa>();
    m_origem->SIGCB = false;
    m_origem->MsgExibir = true;
    m_origem->MsgLista = &MsgTree();

    const qint64 conta = texto("pContaCaixa").toLongLong();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                        {conta});
    if (!q.next() || q.value(0).isNull()) throw EnException(TarvoSCaixaContaBanco());
    const int banco = q.value(0).toInt();
    q.finish();

    m_destino = TarvoLeiautesRemessa::CriarDestinoRemessa(FLayout, banco);
    if (auto* sicredi = dynamic_cast<TTarvoRemDestSICREDI400*>(m_destino.get())) {
        sicredi->SetFormaNegativacao(static_cast<TnFormaNegativacao>(InteiroDe(texto("pFormaNegativacao"))));
        sicredi->SetNumeroDiasNegativacaoAutomatica(InteiroDe(texto("pNegativacaoDias")));
    }
    TarvoValoresLeiautes400::EntregarRemessa(*m_destino, FLayout, texto);
    if (FLayout == 39) Param(QStringLiteral("pCodigoBancoCorrespondente")).SetValue(QStringLiteral("237"));
    if (FLayout == 27) {
        m_destino->SIGCB = true;
        m_origem->SIGCB = true;
    }

    Param(QStringLiteral("pCaminhoArquivo"))
        .SetValue(TarvoNomeArquivoRemessa::NomeArquivo(FLayout, static_cast<int>(conta), texto("pCaminhoPastaDestino"),
                                                       Param(QStringLiteral("pCaminhoArquivo")).GetAsString(), Date()));

    // "Cliente Emite": the our-number of the receivable of the series and
    // initial invoice number given.
    if (texto("pEmissaoBoleto") == u"2") {
        const QVariant nosso = TnDMSQLDataSet::Instance().PegarValorCampo(
            QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXACONTA = ? and NUMERODCTOCR = ?"),
                       {texto("pCodigoEscrit").toLongLong(), conta,
                        Param(QStringLiteral("pSerieNS")).GetAsString() + Param(QStringLiteral("pNotaInicial")).GetAsString()}));
        Param(QStringLiteral("pNossoNumero")).SetValue(nosso.isNull() ? QStringLiteral("0") : nosso.toString());
    }

    QVariantMap parametros;
    for (const auto& p : npqPowerParam.Params()) parametros.insert(p->Nome, p->Value());
    parametros.remove(QStringLiteral("pCds"));
    m_gerente->SetParametros(parametros);
    m_gerente->SetOrigem(m_origem.get());
    m_gerente->SetDestino(m_destino.get());
    m_gerente->Executar();
    TnDMClientDataSet* dados = m_origem->DMRemessa();
    Param(QStringLiteral("pCds")).SetValue(QVariant::fromValue(dados));

    // The rows sent: in the data set, or, for a layout that reads them once,
    // in the data module's listing.
    auto* remessa = dynamic_cast<TTarvoDMRemessa*>(dados);
    const qint64 linhas =
        dados ? dados->nClientDataSet->RecordCount() + (remessa ? remessa->Listagem().Quantidade() : 0) : 0;
    if (linhas == 0 || silencioso) return;
    for (const TnMensagemRemessa& m : m_destino->GetMensagens()) Msg(ntMsgInformacao, m.Texto);
    Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    Msg(ntMsgInformacao, Param(QStringLiteral("pCaminhoArquivo")).GetAsString());
    if (nMessageDlg(TarvoSRemessaImpRelatorio(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0)
        ExibirRelatorio();
}

void TTarvoDPGerarRemessa::ExibirRelatorio()
{
    // The listing of the remittance is a report module of its own, created
    // by name; without it nothing more happens.
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoRRRemessa"));
    auto* rel = dynamic_cast<TnDMPowerParam*>(dm);
    if (!rel) {
        if (dm) DestruirDMDefinitivo(dm);
        return;
    }
    for (const char* nome : {"pCodigoEscrit", "pContaCaixa", "pData", "pSerieNS", "pNotaInicial", "pNotaFinal",
                             "pNumeroDctoInicial", "pNumeroDctoFinal", "pMensagem", "pCaminhoArquivo", "pLayout",
                             "pCarteira", "pTipoCobranca", "pPostagemTitulo", "pEmissaoBoleto", "pNossoNumero", "pJuro",
                             "pMulta", "pProtesto", "pProtestoDias", "pIdentificacaoOcorrencia"})
        if (TnParamItem* p = rel->npqPowerParam.FindParam(QString::fromLatin1(nome))) {
            // A choice shows its name on the listing ("Sicredi - Padrão 400",
            // "Postar o título"), not its code.
            const TnParamItem& origem = Param(QString::fromLatin1(nome));
            QVariant valor = origem.Value();
            const QString codigo = origem.GetAsString().trimmed();
            if (origem.Tipo == TnTipoParam::List)
                for (const TnOpcaoLista& o : OpcoesLista(origem.Itens))
                    if (!codigo.isEmpty() && o.Valor.trimmed() == codigo) valor = o.Caption;
            p->SetValue(valor);
        }
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pAceite"))) p->SetValue(QStringLiteral("0"));
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pRelatorioProcesso"))) p->SetValue(QStringLiteral("P"));
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pClientDataSet")))
        p->SetValue(QVariant::fromValue(DataSetOrigem()));
    // The report shows what its run gives: it runs at each showing.
    try {
        // Over the main form, modal, where there is a screen; else the run
        // alone writes the listing.
        if (!nMostrarProcessoModal(*rel, 800, 600)) rel->ExecutarProcesso();
        FNaoEhPrimeiraVez = true;
    } catch (...) {
        DestruirDMDefinitivo(rel);
        throw;
    }
    DestruirDMDefinitivo(rel);
}
