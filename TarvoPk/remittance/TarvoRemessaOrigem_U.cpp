#include "remittance/TarvoRemessaOrigem_U.h"
#include "campos/CAIXACONTA.h"
#include "billing/TarvoDPGerarBoletoGrafico_U.h"
#include "boleto/nBoleto.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

namespace {

bool nulo(const QVariant& v) { return v.isNull() || !v.isValid(); }
QString txt(const QSqlRecord& r, const char* c) { return r.value(QString::fromLatin1(c)).toString(); }
int inteiro(const QSqlRecord& r, const char* c) { return VarToIntDef(r.value(QString::fromLatin1(c)), 0); }
Decimal dec(const QSqlRecord& r, const char* c) { return Decimal::fromVariant(r.value(QString::fromLatin1(c)), 2); }
QString pad(const QString& t, int n) { return PreencherEsquerda(t, n, u'0'); }
QString pad(qint64 n, int w) { return PreencherEsquerda(QString::number(n), w, u'0'); }

// The banks whose new our-number is built from the agreement (the bank code
// with three digits).
const QSet<int>& bancosConvenio()
{
    static const QSet<int> b{1, 4, 8, 27, 33, 41, 84, 85, 104, 275, 341, 351, 353, 356, 389, 399, 409, 422, 748, 756};
    return b;
}

} // namespace

QStringList TnOrigemRemessa::LinhasVerificacao()
{
    return {QStringLiteral("Código da Filial em Escritório"), QStringLiteral("Codigo da Empresa em Escritório"),
            QStringLiteral("Código do Banco em Contas a Receber"), QStringLiteral("Número da Agência em Contas a Receber"),
            QStringLiteral("Código do Município em Cliente"), QStringLiteral("Sigla do Estado em Cliente")};
}

void TnOrigemRemessa::Msg(TnTipoMensagem nivel, const QString& texto)
{
    if (MsgExibir && MsgLista) MsgLista->Add(nivel, texto);
}

void TnOrigemRemessa::VerificarInformacoes(int conta)
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select escrit.CODIGOESTAB, escrit.CODIGOEMPRESA, conta.CODIGOBANCO, conta.NUMEROAGENCIA, clie.CODIGOMUNIC, "
        "clie.SIGLAESTADO from CONTARECEBER contrec "
        "join ESCRITORIO escrit on escrit.CODIGOESCRIT = contrec.CODIGOESCRIT "
        "left join ESTAB estab on escrit.CODIGOESTAB = estab.CODIGOESTAB and escrit.CODIGOEMPRESA = estab.CODIGOEMPRESA "
        "left join CAIXACONTA conta on conta.CODIGOCAIXACONTA = ? "
        "join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE "
        "where escrit.CODIGOESCRIT = ? limit 10"),
        {conta, FCodigoEscrit});
    const QStringList nomes = LinhasVerificacao();
    QString lista;
    const bool temLinha = q.next();
    for (int i = 0; i < nomes.size(); ++i)
        if (!temLinha || nulo(q.value(i))) lista += nomes.at(i) + QStringLiteral("\r\n");
    q.finish();
    if (lista.isEmpty()) return;
    const int r = nMessageDlg(MsgVerificacao() + lista, mtWarning, {QStringLiteral("Ok"), QStringLiteral("Cancelar")});
    if (r != 0) Abort();
}

QString TnOrigemRemessa::SqlSelecao(QVariantList& valores, int conta) const
{
    QString sql = QStringLiteral(
        "select conta.CODIGOBANCO, "
        // An office without an establishment is known by its person's tax
        // id; the person's kinds are CNPJ 1 and CPF 2, the file's CPF 1 and
        // CNPJ 2.
        "coalesce(estab.TIPOINSCR, case pf.TIPOINSCFEDERAL when 1 then 2 when 2 then 1 else pf.TIPOINSCFEDERAL end) TIPOINSCR, "
        "coalesce(estab.INSCRFEDERAL, pf.INSCFEDERAL) INSCRFEDERAL, TL.DESCRTIPOLOGRAD, estab.NUMENDERESTAB, "
        "estab.ENDERECOESTAB, estab.CEPENDERESTAB, estab.COMPLENDERESTAB, estab.BAIRROENDERESTAB, "
        "estab.SIGLAESTADO SIGLAESTADOESCRIT, municesc.NOMEMUNIC MUNICESCRIT, conta.CODIGOCAIXACONTA, "
        "conta.NUMEROAGENCIA, conta.NUMEROCONTA, conta.DIGITOCONTA, conta.NUMEROCONVENIOREMESSA, conta.NUMEROCONVENIO, "
        "conta.CODIGOCEDENTE, agenc.DIGITOAGENCIA, pf.NOME, escrit.CODIGOESCRIT, contrec.VALORCR, banco.NOMEBANCO, "
        "banco.POSTOBENEFICIARIO BANCOPOSTOBENEF, contrec.NOSSONUMERO, contrec.NUMERODCTOCR, contrec.DATAVCTOCR, "
        "contrec.DATAEMISSAOCR, conta.TAXAJUROCONTA, conta.TAXAMULTACONTA, conta.POSTOBENEFICIARIO, clie.CODIGOCLIENTE, "
        "clie.TIPOINSCR TIPOINSCRCLI, clie.INSCRFEDERAL INSCRFEDERALCLI, clie.RAZAOSOCIALCLIENTE, clie.LOGRADCLIENTE, "
        "clie.ENDERECOCLIENTE, clie.NUMENDERCLIENTE, clie.COMPLENDERCLIENTE, clie.BAIRROENDERCLIENTE, "
        "clie.CEPENDERCLIENTE, municcli.NOMEMUNIC NOMEMUNICCLI, municcli.SIGLAESTADO SIGLAESTADOCLI, "
        "municcob.NOMEMUNIC NOMEMUNICCOB, municcob.SIGLAESTADO SIGLAESTADOCOB, conta.TARIFABANCARIA, "
        "cobra.LOGRADCOBRANCA, cobra.ENDERECOCOBRANCA, cobra.NUMENDERCOBRANCA, cobra.COMPLENDERCOBRANCA, "
        "cobra.BAIRROENDERCOBRANCA, cobra.CEPENDERCOBRANCA "
        "from CONTARECEBER contrec "
        "join ESCRITORIO escrit on escrit.CODIGOESCRIT = contrec.CODIGOESCRIT "
        "left join PESSOAFINANCEIRO pf on escrit.CODIGOESCRIT = pf.CODIGOPESSOAFIN "
        "left join ESTAB estab on escrit.CODIGOESTAB = estab.CODIGOESTAB and escrit.CODIGOEMPRESA = estab.CODIGOEMPRESA "
        "left join TIPOLOGRADOURO TL on TL.CODIGOTIPOLOGRAD = estab.CODIGOTIPOLOGRAD "
        "left join CAIXACONTA conta on conta.CODIGOCAIXACONTA = ? "
        "left join AGENCIA agenc on conta.CODIGOBANCO = agenc.CODIGOBANCO and conta.NUMEROAGENCIA = agenc.NUMEROAGENCIA "
        "left join BANCO banco on agenc.CODIGOBANCO = banco.CODIGOBANCO "
        "join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE "
        "left join MUNICIPIO municcli on clie.CODIGOMUNIC = municcli.CODIGOMUNIC and clie.SIGLAESTADO = municcli.SIGLAESTADO "
        "left join CLIENTECOBRANCA cobra on clie.CODIGOCLIENTE = cobra.CODIGOCLIENTE "
        "left join MUNICIPIO municcob on cobra.CODIGOMUNIC = municcob.CODIGOMUNIC and cobra.SIGLAESTADO = municcob.SIGLAESTADO "
        "left join MUNICIPIO municesc on estab.CODIGOMUNIC = municesc.CODIGOMUNIC and estab.SIGLAESTADO = municesc.SIGLAESTADO "
        "where escrit.CODIGOESCRIT = ? and contrec.STATUSCR <> 3 ");
    valores = {conta, FCodigoEscrit};
    if (FFiltrarCliente) {
        // Only clients whose service contract names this cash account.
        sql += QStringLiteral("and exists (select 1 from SERVICOCONTRATO sc where sc.CODIGOCLIENTE = clie.CODIGOCLIENTE "
                              "and sc.CODIGOCAIXACONTA = ? and sc.CODIGOESCRIT = escrit.CODIGOESCRIT) ");
        valores << conta;
    }
    const QString serie = ParamTexto(QStringLiteral("pSerieNS"));
    if (!serie.isEmpty()) {
        sql += QStringLiteral("and contrec.SERIENS = ? ");
        valores << serie;
    }
    // Invoice numbers are whole numbers; a bound that is not one is refused.
    auto numeroNota = [this](const char* nome) -> QVariant {
        const QString t = ParamTexto(QString::fromLatin1(nome));
        if (t.isEmpty()) return QVariant();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok) throw EnParam(QString::fromLatin1(nome), QStringLiteral("Número de nota inválido: '%1'.").arg(t));
        return n;
    };
    const QVariant notaIni = numeroNota("pNotaInicial"), notaFim = numeroNota("pNotaFinal");
    if (!notaIni.isNull() && !notaFim.isNull()) {
        sql += QStringLiteral("and contrec.NUMERONS between ? and ? ");
        valores << notaIni << notaFim;
    } else if (!notaIni.isNull()) {
        sql += QStringLiteral("and contrec.NUMERONS >= ? ");
        valores << notaIni;
    } else if (!notaFim.isNull()) {
        sql += QStringLiteral("and contrec.NUMERONS <= ? ");
        valores << notaFim;
    }
    // A document range counts only with both bounds.
    const QString dctoIni = ParamTexto(QStringLiteral("pNumeroDctoInicial"));
    const QString dctoFim = ParamTexto(QStringLiteral("pNumeroDctoFinal"));
    if (!dctoIni.isEmpty() && !dctoFim.isEmpty()) {
        sql += QStringLiteral("and contrec.NUMERODCTOCR between ? and ? ");
        valores << dctoIni << dctoFim;
    }
    sql += QStringLiteral("order by contrec.NUMERODCTOCR");
    return sql;
}

QString TnOrigemRemessa::Base(const QSqlRecord& r, qint64 numero) const
{
    switch (FCodigoBanco) {
    case 4:
        return pad(numero, 7);
    case 85:
        return txt(r, "NUMEROCONTA") + txt(r, "DIGITOCONTA");
    case 237:
        if (ParamInteiro(QStringLiteral("pCodigoBancoCorrespondente")) == 237)
            return pad(QString::number(FCarteira), 2) + r.value(QStringLiteral("DATAEMISSAOCR")).toDate().toString(QStringLiteral("yy")) +
                   pad(ParamTexto(QStringLiteral("pPrefixoNossoNumero")), 3);
        return FConvenio.toString();
    case 341:
        return pad(txt(r, "NUMEROAGENCIA"), 4) + pad(txt(r, "NUMEROCONTA"), 5) + pad(QString::number(FCarteira), 3);
    case 389:
        return pad(txt(r, "NUMEROAGENCIA"), 4) + pad(numero, 10);
    case 748: {
        // The post: the account's when the bank uses posts, else the
        // agency's digit.
        const QString postoConta = txt(r, "POSTOBENEFICIARIO").trimmed();
        const QString posto = !postoConta.isEmpty() && txt(r, "BANCOPOSTOBENEF").trimmed() == QStringLiteral("1")
                                  ? postoConta
                                  : txt(r, "DIGITOAGENCIA").trimmed();
        return pad(txt(r, "NUMEROAGENCIA"), 4) + pad(posto, 2) + pad(txt(r, "CODIGOCEDENTE").left(5), 5) +
               pad(QString::number(Date().year()), 2) + QString::number(ParamInteiro(QStringLiteral("pByte"), 2)) +
               pad(numero, 5);
    }
    case 756:
        return txt(r, "NUMEROAGENCIA") + pad(LimparStrToInteger(txt(r, "CODIGOCEDENTE")), 10);
    default:
        return FConvenio.toString();
    }
}

QString TnOrigemRemessa::NossoNumeroNovo(const QSqlRecord& r, int conta)
{
    const QString dcto = txt(r, "NUMERODCTOCR");
    const QString chave = QString::number(FCodigoEscrit) + u'|' + dcto;
    const bool sicredi = FCodigoBanco == 748;
    // A number another open receivable of the account holds is not given
    // again: the next free one is taken.
    qint64 n = m_contador;
    if (sicredi && n > 99999) n = 1;
    const qint64 pedido = n;
    for (int voltas = 0;; ++voltas) {
        auto it = m_numerosUsados.constFind(n);
        if (it == m_numerosUsados.constEnd() || (it->size() == 1 && it->contains(chave))) break;
        if (voltas > 1000000) throw EnException(QStringLiteral("Não há Nosso Número livre para a conta caixa %1.").arg(conta));
        ++n;
        if (sicredi && n > 99999) n = 1;
    }
    if (n != pedido && !m_avisouColisao) {
        m_avisouColisao = true;
        Msg(ntMsgAviso, TTarvoDPGerarBoletoGrafico::MsgNossoNumeroEmUso().arg(pedido));
        Msg(ntMsgInformacao, TTarvoDPGerarBoletoGrafico::MsgProximoDisponivel().arg(n));
    }
    nDMConexao().Executar(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOCAIXACONTA = ?, CODIGOBARRA = NULL "
                                         "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                          {n, conta, FCodigoEscrit, dcto});
    const qint64 antigo = r.value(QStringLiteral("NOSSONUMERO")).isNull() ? 0 : r.value(QStringLiteral("NOSSONUMERO")).toLongLong();
    if (antigo != 0 && m_numerosUsados.contains(antigo)) m_numerosUsados[antigo].remove(chave);
    m_numerosUsados[n].insert(chave);

    const QString base = Base(r, n);
    if (FCodigoBanco == 4 || FCodigoBanco == 389 || FCodigoBanco == 748) FConvenio = base;
    const QString numero = QString::number(n);
    QString resultado;
    if (bancosConvenio().contains(FCodigoBanco))
        resultado = GerarNossoNumero(FCodigoBanco, FConvenio.toString(), numero, false, FCarteira, QDate(), 0, 0);
    else if (FCodigoBanco == 91 || FCodigoBanco == 136)
        resultado = GerarNossoNumero(91, QString(), numero, false, FCarteira,
                                     r.value(QStringLiteral("DATAEMISSAOCR")).toDate(), 0, 0);
    else if (FCodigoBanco == 237 && ParamInteiro(QStringLiteral("pCodigoBancoCorrespondente")) == 237)
        resultado = GerarNossoNumero(237, base, numero, false, 0, QDate(), 237, 0);
    else if (FCodigoBanco == 237)
        resultado = GerarNossoNumero(237, QString::number(FCarteira), numero, false, 0, QDate(), 0, 0);
    else
        resultado = GerarNossoNumero(FCodigoBanco, FConvenio.toString(), numero, false, FCarteira, QDate(), 0, 0);

    m_contador = n + 1;
    if (sicredi && m_contador > 99999) m_contador = 1;
    return resultado;
}

QString TnOrigemRemessa::NossoNumeroMantido(const QSqlRecord& r, qint64 guardado)
{
    const QString base = Base(r, guardado);
    if (FCodigoBanco == 4 || FCodigoBanco == 389 || FCodigoBanco == 748) FConvenio = base;
    return GerarNossoNumero(FCodigoBanco, base, QString::number(guardado), false, FCarteira,
                            r.value(QStringLiteral("DATAEMISSAOCR")).toDate(),
                            int(ParamInteiro(QStringLiteral("pCodigoBancoCorrespondente"))),
                            int(ParamInteiro(QStringLiteral("pByte"), 2)));
}

void TnOrigemRemessa::CopiarRegistro(const QSqlRecord& r, const QString& nossoNumero, int conta)
{
    TnRegistroRemessa& g = Registro;
    g.Limpar();
    g.CodigoBanco = inteiro(r, "CODIGOBANCO");
    g.TipoInscr = inteiro(r, "TIPOINSCR");
    g.InscrFederal = txt(r, "INSCRFEDERAL");
    g.NumeroAgencia = inteiro(r, "NUMEROAGENCIA");
    g.NumeroConta = r.value(QStringLiteral("NUMEROCONTA")).toLongLong();
    g.DigitoConta = txt(r, "DIGITOCONTA");
    g.NumeroConvenio = txt(r, "NUMEROCONVENIO");
    g.NumeroConvenioRem = txt(r, "NUMEROCONVENIOREMESSA");
    g.CodigoCedente = txt(r, "CODIGOCEDENTE");
    g.DigitoAgencia = txt(r, "DIGITOAGENCIA");
    g.NomeEscrit = txt(r, "NOME");
    g.CodigoEscrit = inteiro(r, "CODIGOESCRIT");
    g.NomeBanco = txt(r, "NOMEBANCO");
    g.LogradEscrit = txt(r, "DESCRTIPOLOGRAD");
    g.NumEnderEscrit = inteiro(r, "NUMENDERESTAB");
    g.EnderecoEscrit = txt(r, "ENDERECOESTAB");
    g.CepEnderEscrit = txt(r, "CEPENDERESTAB");
    g.ComplEnderEscrit = txt(r, "COMPLENDERESTAB");
    g.BairroEnderEscrit = txt(r, "BAIRROENDERESTAB");
    g.SiglaEstadoEscrit = txt(r, "SIGLAESTADOESCRIT");
    g.MunicEscrit = txt(r, "MUNICESCRIT");
    g.ValorCR = dec(r, "VALORCR");
    g.NossoNumero = nossoNumero;
    g.SeqRegLote = FSeqRegLote;
    g.NumeroDctoCR = txt(r, "NUMERODCTOCR");
    g.DataVctoCR = r.value(QStringLiteral("DATAVCTOCR")).toDate();
    g.DataEmissaoCR = r.value(QStringLiteral("DATAEMISSAOCR")).toDate();
    g.TaxaJuroConta = dec(r, "TAXAJUROCONTA");
    g.TaxaMultaConta = dec(r, "TAXAMULTACONTA");
    g.TarifaBancaria = dec(r, "TARIFABANCARIA");
    g.DescontoConta = Decimal(0);
    g.CodigoCaixaConta = conta;
    g.TipoInscrCli = inteiro(r, "TIPOINSCRCLI");
    g.InscrFederalCli = txt(r, "INSCRFEDERALCLI");
    g.RazaoSocialCliente = txt(r, "RAZAOSOCIALCLIENTE");
    g.CodigoCliente = inteiro(r, "CODIGOCLIENTE");
    if (!txt(r, "LOGRADCOBRANCA").trimmed().isEmpty()) {
        g.LogradCliente = txt(r, "LOGRADCOBRANCA");
        g.EnderecoCliente = txt(r, "ENDERECOCOBRANCA");
        g.NumEnderCliente = inteiro(r, "NUMENDERCOBRANCA");
        g.ComplEnderCliente = txt(r, "COMPLENDERCOBRANCA");
        g.BairroEnderCliente = txt(r, "BAIRROENDERCOBRANCA");
        g.CEPEnderCliente = txt(r, "CEPENDERCOBRANCA");
        g.NomeMunic = txt(r, "NOMEMUNICCOB");
        g.SiglaEstado = txt(r, "SIGLAESTADOCOB");
    } else {
        g.LogradCliente = txt(r, "LOGRADCLIENTE");
        g.EnderecoCliente = txt(r, "ENDERECOCLIENTE");
        g.NumEnderCliente = inteiro(r, "NUMENDERCLIENTE");
        g.ComplEnderCliente = txt(r, "COMPLENDERCLIENTE");
        g.BairroEnderCliente = txt(r, "BAIRROENDERCLIENTE");
        g.CEPEnderCliente = txt(r, "CEPENDERCLIENTE");
        g.NomeMunic = txt(r, "NOMEMUNICCLI");
        g.SiglaEstado = txt(r, "SIGLAESTADOCLI");
    }
}

void TnOrigemRemessa::Gerar()
{
    // 1. Parameters.
    FCodigoEscrit = int(ParamInteiro(QStringLiteral("pCodigoEscrit")));
    FCodigoCaixaConta = ParamTexto(QStringLiteral("pContaCaixa"));
    bool ok = false;
    const int conta = FCodigoCaixaConta.toInt(&ok);
    if (!ok) throw EnParam(QStringLiteral("pContaCaixa"), QStringLiteral("Conta caixa inválida: '%1'.").arg(FCodigoCaixaConta));
    FEmissaoBoleto = ParamTexto(QStringLiteral("pEmissaoBoleto"));
    FCarteira = int(ParamInteiro(QStringLiteral("pCarteira")));
    FFiltrarCliente = ParamInteiro(QStringLiteral("pFiltrarCliente")) == 1;
    FSeqRegLote = 1;
    m_mensagensCep.clear();
    m_avisouColisao = false;
    {
        const QString t = ParamTexto(QStringLiteral("pNossoNumero"));
        bool okN = false;
        const double d = t.toDouble(&okN);
        m_contador = okN ? qint64(d) : 0;
    }

    // 2. Completeness check.
    VerificarInformacoes(conta);

    // 3. The cash account's bank and agreement; the selection.
    const QVariant cfg = nDMSQLDataSet().PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::CODIGOBANCO + QStringLiteral(", ") + campos::CAIXACONTA::NUMEROCONVENIO,
                                                         TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}));
    const QVariantList c = cfg.toList();
    FCodigoBanco = c.size() > 0 ? VarToIntDef(c.at(0), 0) : 0;
    FConvenio = c.size() > 1 ? c.at(1) : QVariant();
    if (nulo(FConvenio) || FConvenio.toString().trimmed().isEmpty()) throw EnException(TarvoSRemessaConvenio());

    // The our-numbers open receivables of the account hold, of every office,
    // read under the numbering lock of the office (the boleto run takes the
    // same one) and then under that of the cash account (the remittances of
    // the other offices through the same account take it): no two desktops
    // give one number of the account at once. Always in this order.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"), FCodigoEscrit);
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CAIXACONTA"), QStringLiteral("NOSSONUMERO"), conta);
    m_numerosUsados.clear();
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select NOSSONUMERO, CODIGOESCRIT, NUMERODCTOCR from CONTARECEBER "
                           "where CODIGOCAIXACONTA = ? and STATUSCR = 1 and NOSSONUMERO is not null"),
            {conta});
        while (q.next())
            m_numerosUsados[q.value(0).toLongLong()].insert(q.value(1).toString() + u'|' + q.value(2).toString());
    }

    QVariantList valores;
    const QString sql = SqlSelecao(valores, conta);
    QList<QSqlRecord> linhas;
    {
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next()) linhas << q.record();
    }

    // 4.
    m_avisouSemNossoNumero = false;
    FResposta = -1;

    // 5. Each row.
    for (const QSqlRecord& r : std::as_const(linhas)) {
        const QString dcto = txt(r, "NUMERODCTOCR");
        const QVariant nnv = r.value(QStringLiteral("NOSSONUMERO"));
        const qint64 guardado = nulo(nnv) ? 0 : nnv.toLongLong();
        QString nosso;
        if (FEmissaoBoleto == QStringLiteral("1")) {
            bool novo = guardado == 0;
            if (!novo) {
                if (FResposta != 1 && FResposta != 3) {
                    FResposta = nMessageDlg(QStringLiteral("Conta: ") + dcto + QStringLiteral("\r\n") + TarvoSRemessaBoletoEmitido(),
                                            mtWarning,
                                            {QStringLiteral("Sim"), QStringLiteral("Sim Todos"), QStringLiteral("Não"),
                                             QStringLiteral("Não Todos")});
                    if (FResposta < 0) FResposta = 2;
                }
                novo = FResposta == 0 || FResposta == 1;
            }
            nosso = novo ? NossoNumeroNovo(r, conta) : NossoNumeroMantido(r, guardado);
        } else if (guardado == 0) {
            if (!m_avisouSemNossoNumero) {
                m_avisouSemNossoNumero = true;
                Msg(ntMsgAviso, TarvoSRemessaBoletoNaoEmitido());
            }
            Msg(ntMsgInformacao, dcto);
            nosso = QStringLiteral("ERRO");
        } else if (SIGCB) {
            nosso = QString::number(guardado);
        } else {
            nosso = NossoNumeroMantido(r, guardado);
        }
        if (nosso == QStringLiteral("ERRO")) continue;

        CopiarRegistro(r, nosso, conta);
        if (ValidarCEP(Registro.CEPEnderCliente)) {
            const QString m = MsgCEP().arg(Registro.CodigoCliente).arg(Registro.RazaoSocialCliente);
            if (!m_mensagensCep.contains(m)) {
                m_mensagensCep << m;
                Msg(ntMsgInformacao, m);
            }
        }
        Adicionar(false);
        ++FSeqRegLote;
    }
}
