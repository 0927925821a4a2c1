#include "TarvoDPGerarBoletoGrafico_U.h"
#include "boleto/nBoleto.h"
#include "report/nrwReport.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QHash>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

N_REGISTRAR_CLASSE(TTarvoDPGerarBoletoGrafico);

namespace {

// A parameter read as a whole number; `padrao` when blank or not a number.
qint64 inteiroOu(const QString& texto, qint64 padrao)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? v : padrao;
}

// A whole number as the drivers hand it (a qlonglong or an int), read
// without a conversion.
qint64 boletoInteiroDe(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(v.constData());
    case QMetaType::Int: return *static_cast<const int*>(v.constData());
    default: return v.toLongLong();
    }
}


QString juntarSeTemValor(const QStringList& textos, const QString& separador)
{
    QStringList l;
    for (const QString& t : textos)
        if (!t.trimmed().isEmpty()) l.append(t.trimmed());
    return l.join(separador);
}

// Portable pieces of the selection (the two engines spell them apart).
// The instalment of a document number: the text after its first "-", "0"
// without one.
QString sqlParcela(const QString& coluna)
{
    if (nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL)
        return QStringLiteral("(case when position('-' in %1) > 0 then substr(%1, position('-' in %1) + 1) else '0' end)")
            .arg(coluna);
    return QStringLiteral("(case when instr(%1, '-') > 0 then substr(%1, instr(%1, '-') + 1) else '0' end)").arg(coluna);
}

// A text expression as a whole number, null when it is not one (blank, a
// sign, a letter, more than 18 digits): compared as an integer on both
// engines, and never an error of conversion.
QString sqlInteiroOuNulo(const QString& expr)
{
    if (nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL)
        return QStringLiteral("(case when %1 ~ '^[0-9]{1,18}$' then cast(%1 as bigint) end)").arg(expr);
    return QStringLiteral("(case when length(%1) between 1 and 18 and %1 not glob '*[^0-9]*' then cast(%1 as integer) end)")
        .arg(expr);
}

// 1 when a text column holds more than blanks, 0 when it is blank or null
// (on SQLite without making a trimmed copy of every value).
QString sqlPreenchido(const QString& coluna)
{
    if (nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL)
        return QStringLiteral("(case when trim(%1) <> '' then 1 else 0 end)").arg(coluna);
    return QStringLiteral("(case when %1 glob '*[^ ]*' then 1 else 0 end)").arg(coluna);
}

} // namespace

QString TnDadosEscrit::MontarEndereco() const
{
    if (!TemEndereco) return QString();
    const QString rua = juntarSeTemValor({EnderecoTipoLogradouro, EnderecoLogradouro, EnderecoNumero, EnderecoComplemento},
                                         QStringLiteral(" "));
    const QString parte1 = juntarSeTemValor({rua, EnderecoBairro}, QStringLiteral(", "));
    const QString parte2 = juntarSeTemValor({Municipio, Estado}, QStringLiteral("/"));
    return juntarSeTemValor({parte1, parte2}, QStringLiteral(" - "));
}

TTarvoDPGerarBoletoGrafico::TTarvoDPGerarBoletoGrafico() = default;
TTarvoDPGerarBoletoGrafico::~TTarvoDPGerarBoletoGrafico() = default;

void TTarvoDPGerarBoletoGrafico::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_informBoleto = std::make_unique<TnClientDataSet>();
    m_informBoleto->Name = QStringLiteral("cdsInformBoleto");
    nCriarCampos(*m_informBoleto, Recurso().Fields, Recurso().Arquivo);
    m_informBoleto->LogChanges = false;
    m_informBoleto->CreateDataSet();
}

QString TTarvoDPGerarBoletoGrafico::PegarVerificaSelecao()
{
    return QStringLiteral("DATAMOVFIN_MAIORIGUAL;DATAMOVFIN_MENORIGUAL");
}

TnClientDataSet* TTarvoDPGerarBoletoGrafico::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("cdsInformBoleto"), Qt::CaseInsensitive) == 0 ? m_informBoleto.get() : nullptr;
}

void TTarvoDPGerarBoletoGrafico::msg(int nivel, const QString& texto)
{
    if (FReport) FReport->MsgMensagem(nivel, texto);
}

qint64 TTarvoDPGerarBoletoGrafico::PegarProximoNumero(const QString& numeroDcto)
{
    const qint64 pedido = FNossoNumeroCtrl;
    const qint64 n = m_usados.PrimeiroLivre(pedido, numeroDcto);
    if (n != pedido && !m_avisouColisao) {
        m_avisouColisao = true;
        msg(ntMsgAviso, MsgNossoNumeroEmUso().arg(pedido));
        msg(ntMsgInformacao, MsgProximoDisponivel().arg(n));
    }
    FNossoNumeroCtrl = n + 1;
    return n;
}

TnDadosEscrit TTarvoDPGerarBoletoGrafico::PegarDadosEscritorio(int codigoEscrit, TnComandoGuardado& comando)
{
    TnDadosEscrit d;
    d.Codigo = codigoEscrit;
    // The person's default address: the condition sits on PESSOAENDERECO, so
    // a non-default address of the person is never taken. Street type,
    // street, complement and district are columns of ENDERECO. An office
    // without an establishment has its person's tax id.
    QSqlQuery& q = comando.Executar(QStringLiteral(
        "SELECT P.NOME, COALESCE(ES.INSCRFEDERAL, P.INSCFEDERAL), EN.CODIGOENDERECO, EN.DSTIPOLOGRADORO, EN.NOMELOGRADORO, "
        "PE.NRENDERECO, EN.COMPLEMENTO, EN.NOMEBAIRRO, M.NOMEMUNIC, COALESCE(M.SIGLAESTADO, EN.SIGLAESTADO) "
        "FROM ESCRITORIO E "
        "LEFT JOIN ESTAB ES ON ES.CODIGOEMPRESA = E.CODIGOEMPRESA AND ES.CODIGOESTAB = E.CODIGOESTAB "
        "JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = E.CODIGOESCRIT "
        "LEFT JOIN PESSOAENDERECO PE ON PE.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN AND PE.PADRAO = '1' "
        "LEFT JOIN ENDERECO EN ON EN.CODIGOENDERECO = PE.CODIGOENDERECO "
        "LEFT JOIN MUNICIPIO M ON M.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO "
        "WHERE E.CODIGOESCRIT = ? ORDER BY PE.CODIGOENDERECO"),
        {codigoEscrit});
    if (!q.next()) {
        q.finish();
        return d;
    }
    auto t = [&](int i) { return q.value(i).toString().trimmed(); };
    d.Nome = t(0);
    d.InscricaoFederal = t(1);
    d.TemEndereco = !q.value(2).isNull();
    d.EnderecoTipoLogradouro = t(3);
    d.EnderecoLogradouro = t(4);
    d.EnderecoNumero = t(5);
    d.EnderecoComplemento = t(6);
    d.EnderecoBairro = t(7);
    d.Municipio = t(8);
    d.Estado = t(9);
    q.finish();
    return d;
}

void TTarvoDPGerarBoletoGrafico::devolverParametrosRelatorio()
{
    if (!FReport) return;
    if (FReport->DevolverParametros) {
        FReport->SetParam(QStringLiteral("pNossoNumero"), QString::number(FNossoNumeroCtrl));
    } else {
        FReport->EdFindFieldControlSetText(QStringLiteral("pNossoNumero"), QString());
        FReport->EdFindFieldControlSetText(QStringLiteral("pCodigoCaixaConta"), QString());
    }
}

void TTarvoDPGerarBoletoGrafico::Executar()
{
    TnDMPowerParam::Executar();
    auto texto = [&](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };
    FReport = TnrwReport::PegarRelatorio(texto("pRelatorioProcesso"));
    if (!FReport) throw EnException(MsgSemRelatorio());

    // 1. parameters
    FCodigoEscrit = texto("pCodigoEscrit");
    FCodigoCaixaConta = texto("pCodigoCaixaConta");
    const qint64 escrit = inteiroOu(FCodigoEscrit, 0);
    const qint64 conta = inteiroOu(FCodigoCaixaConta, 0);
    const int filtroCliente = int(inteiroOu(texto("pFiltroCliente"), 0));
    QString serie = texto("pSerieNS");
    serie.remove(u'\'');
    FNossoNumeroCtrl = inteiroOu(texto("pNossoNumero"), 1);
    const int carteira = int(inteiroOu(texto("pCarteira"), 0));
    const int ordem = int(inteiroOu(texto("pOrdem"), 0));
    const int cobranca = int(inteiroOu(texto("pCobranca"), 7));
    const int tipoCobranca = int(inteiroOu(texto("pTipoCobranca"), 1));
    const int boletoGrafico = int(inteiroOu(texto("pBoletoGrafico"), -1));
    const int boletoPreImpresso = int(inteiroOu(texto("pBoletoPreImpresso"), -1));
    const int correspondente = int(inteiroOu(texto("pCodigoBancoCorrespondente"), 0));
    FNumeroB_SIC = int(inteiroOu(texto("pByte"), 2));
    m_avisouColisao = false;
    m_usados.Limpar();

    FReport->MsgLimparListaMensagem();
    TnClientDataSet& bol = *m_informBoleto;
    bol.SetIndexFieldNames(QString());
    if (!bol.Active()) bol.CreateDataSet();
    bol.Close();
    bol.CreateDataSet();

    // 2. selection. The client's name and addresses are read apart, once
    // per client further down, not repeated on each of its receivables.
    QString sql = QStringLiteral(
        "select contrec.NUMERODCTOCR, contrec.CODIGOCLIENTE, contrec.SERIENS, contrec.NUMERONS, contrec.DATAEMISSAOCR, "
        "contrec.DATAVCTOCR, contrec.VALORCR, contrec.NOSSONUMERO, "
        // The stored barcode matters only for being there or not.
        "%1 as TEMBARRA, contrec.CODIGOCAIXACONTA, compl.NFSENUMERO from CONTARECEBER contrec ")
        .arg(sqlPreenchido(QStringLiteral("contrec.CODIGOBARRA")));
    QVariantList valores;
    if (filtroCliente == 1) {
        sql += QStringLiteral("join SERVICOCONTRATO sc on sc.CODIGOESCRIT = contrec.CODIGOESCRIT "
                              "and sc.CODIGOCLIENTE = contrec.CODIGOCLIENTE and sc.CODIGOCAIXACONTA = ? "
                              "join CLIENTE clie on sc.CODIGOCLIENTE = clie.CODIGOCLIENTE ");
        valores << conta;
    } else {
        sql += QStringLiteral("join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE ");
    }
    sql += QStringLiteral(
        "left join SERVICONOTACOMPLEM compl on compl.CODIGOESCRIT = contrec.CODIGOESCRIT "
        "and compl.NUMERONS = contrec.NUMERONS and compl.SERIENS = contrec.SERIENS "
        "where contrec.CODIGOESCRIT = ? and contrec.STATUSCR <> 3 ");
    valores << escrit;
    if (!texto("pCodigoCliente").isEmpty()) {
        const TnCondicao c = FilterInterval(QStringLiteral("contrec.CODIGOCLIENTE"), texto("pCodigoCliente"));
        sql += QStringLiteral("and ") + c.Sql + u' ';
        valores << c.Valores;
    }
    if (!serie.isEmpty()) {
        sql += QStringLiteral("and contrec.SERIENS = ? ");
        valores << serie;
    }
    auto limite = [&](const char* param, const QString& expr, const char* op) {
        bool ok = false;
        const qint64 v = texto(param).toLongLong(&ok);
        if (!ok) return;
        sql += QStringLiteral("and %1 %2 ? ").arg(expr, QString::fromLatin1(op));
        valores << v;
    };
    limite("pNotaInicial", QStringLiteral("contrec.NUMERONS"), ">=");
    limite("pNotaFinal", QStringLiteral("contrec.NUMERONS"), "<=");
    auto limiteNosso = [&](const char* param, const char* op) {
        bool ok = false;
        const qint64 v = texto(param).toLongLong(&ok);
        if (!ok) return;
        sql += QStringLiteral("and (contrec.NOSSONUMERO %1 ? or contrec.NOSSONUMERO is null) ").arg(QString::fromLatin1(op));
        valores << v;
    };
    limiteNosso("pNossoNumeroInicial", ">=");
    limiteNosso("pNossoNumeroFinal", "<=");
    // Document bounds only without a series: receivables without one, their
    // document numbers compared as integers (one that is not a whole number
    // is left out).
    if (serie.isEmpty() && (!texto("pNumeroDctoInicial").isEmpty() || !texto("pNumeroDctoFinal").isEmpty())) {
        const QString doc = sqlInteiroOuNulo(QStringLiteral("contrec.NUMERODCTOCR"));
        sql += QStringLiteral("and contrec.SERIENS is null ");
        limite("pNumeroDctoInicial", doc, ">=");
        limite("pNumeroDctoFinal", doc, "<=");
    }
    const QString parcela = sqlInteiroOuNulo(sqlParcela(QStringLiteral("contrec.NUMERODCTOCR")));
    limite("pParcelaInicial", parcela, ">=");
    limite("pParcelaFinal", parcela, "<=");
    switch (ordem) {
    case 1: sql += QStringLiteral("order by contrec.CODIGOCLIENTE, contrec.NUMERODCTOCR"); break;
    case 2: sql += QStringLiteral("order by contrec.DATAEMISSAOCR, contrec.NUMERODCTOCR"); break;
    case 3: sql += QStringLiteral("order by contrec.DATAVCTOCR, contrec.NUMERODCTOCR"); break;
    case 4: sql += QStringLiteral("order by coalesce(contrec.NOSSONUMERO, 0), contrec.NUMERODCTOCR"); break;
    case 5: sql += QStringLiteral("order by contrec.SERIENS, contrec.NUMERONS, contrec.NUMERODCTOCR"); break;
    default: sql += QStringLiteral("order by contrec.NUMERODCTOCR"); break;
    }
    QSqlQuery& sel = m_cmdSelecao.Executar(sql, valores);
    // Read ahead (the write-back below runs on the same connection), the
    // values of each row side by side, in blocks of rows: the rows read are
    // never moved as more arrive.
    const QSqlRecord r0 = sel.record();
    const size_t nColunas = size_t(r0.count());
    constexpr size_t kLinhasPorBloco = 256;
    std::vector<std::unique_ptr<QVariant[]>>& blocos = m_blocosSelecao;
    if (m_colunasSelecao != nColunas) {
        blocos.clear();
        m_colunasSelecao = nColunas;
    }
    size_t nLinhas = 0;
    // The dates kept as dates, read through the one reading of stored dates
    // (digit by digit for the texts SQLite keeps) while their texts are at
    // hand.
    const int ixEmissao = r0.indexOf(QStringLiteral("DATAEMISSAOCR")), ixVcto = r0.indexOf(QStringLiteral("DATAVCTOCR"));
    const TnField* const fData = bol.FieldByName(QStringLiteral("DataDocumento"));
    while (nColunas && sel.next()) {
        const size_t b = nLinhas / kLinhasPorBloco;
        if (b == blocos.size()) blocos.push_back(std::make_unique<QVariant[]>(kLinhasPorBloco * nColunas));
        QVariant* linha = blocos[b].get() + (nLinhas % kLinhasPorBloco) * nColunas;
        for (size_t i = 0; i < nColunas; ++i) linha[i] = sel.value(int(i));
        linha[ixEmissao] = fData->nData(linha[ixEmissao]);
        linha[ixVcto] = fData->nData(linha[ixVcto]);
        ++nLinhas;
    }
    sel.finish();
    auto linhaSelecao = [&](size_t k) -> const QVariant* {
        return blocos[k / kLinhasPorBloco].get() + (k % kLinhasPorBloco) * nColunas;
    };

    try {
        if (nLinhas == 0) {
            devolverParametrosRelatorio();
            return;
        }

        // 3. account
        QSqlQuery& qcGuardado = m_cmdConta.Executar(QStringLiteral(
            "select c.CODIGOCAIXACONTA, c.NUMEROAGENCIA, a.DIGITOAGENCIA, b.CODIGOBANCO, b.POSTOBENEFICIARIO BANCOPOSTOBENEF, "
            "c.NUMEROCONTA, c.DIGITOCONTA, c.TAXAMULTACONTA, c.TAXAJUROCONTA, c.NUMEROCONVENIO, c.CODIGOCEDENTE, "
            "c.POSTOBENEFICIARIO from CAIXACONTA c "
            "left outer join AGENCIA a on c.CODIGOBANCO = a.CODIGOBANCO and c.NUMEROAGENCIA = a.NUMEROAGENCIA "
            "left outer join BANCO b on c.CODIGOBANCO = b.CODIGOBANCO where c.CODIGOCAIXACONTA = ?"),
            {conta});
        const bool temConta = qcGuardado.next();
        // The account's row, read before its statement is let go.
        const QSqlRecord qc = temConta ? qcGuardado.record() : QSqlRecord();
        qcGuardado.finish();
        auto campo = [&](const char* nome) { return temConta ? qc.value(QString::fromLatin1(nome)) : QVariant(); };
        const QVariant vBanco = campo("CODIGOBANCO"), vAgencia = campo("NUMEROAGENCIA"), vDigConta = campo("DIGITOCONTA"),
                       vConta = campo("NUMEROCONTA"), vCedente = campo("CODIGOCEDENTE");
        const QString codBanco = vBanco.isNull() ? QString() : vBanco.toString();
        const QString B = PreencherEsquerda(codBanco, 3, u'0');
        // 4. agency digit or beneficiary post
        QString P = campo("DIGITOAGENCIA").toString().trimmed();
        const QString posto = campo("POSTOBENEFICIARIO").toString().trimmed();
        if (!posto.isEmpty() && B == QStringLiteral("748") && campo("BANCOPOSTOBENEF").toString().trimmed() == QStringLiteral("1"))
            P = posto;
        // 5. CEF beneficiary code
        QString K = vCedente.toString().trimmed();
        if (B == QStringLiteral("104") && !vCedente.isNull()) K = CompletarCodigoCedenteCEF(K);
        // 6. layout check
        const QString validar = texto("pBancoValidar");
        if (!(u';' + validar + u';').contains(u';' + codBanco + u';')) msg(ntMsgAviso, MsgContaLeiaute());
        // 7. account check
        const QString contaTexto = vConta.isNull() ? QString() : vConta.toString().trimmed();
        if (vBanco.isNull() || vAgencia.isNull() || vDigConta.isNull() || contaTexto == QStringLiteral("0") ||
            contaTexto.isEmpty() || vCedente.isNull()) {
            msg(ntMsgErro, MsgDadosConta() + u'(' + DadosContaFaltando(vBanco, vAgencia, vConta, vDigConta, vCedente)
                               + QStringLiteral(")."));
            devolverParametrosRelatorio();
            return;
        }
        TnEntradaBoleto base;
        base.B = B;
        base.AgenciaBruta = vAgencia.toString().trimmed();
        base.A = PreencherEsquerda(base.AgenciaBruta, 4, u'0');
        base.C = contaTexto;
        base.D = vDigConta.toString().trimmed();
        base.P = P;
        base.G = campo("DIGITOAGENCIA").toString().trimmed();
        base.K = K;
        base.Q = campo("NUMEROCONVENIO").toString().trimmed();
        base.Carteira = carteira;
        base.Cobranca = cobranca;
        base.TipoCobranca = tipoCobranca;
        base.CodigoBancoCorrespondente = correspondente;
        base.PrefixoNossoNumero = texto("pPrefixoNossoNumero");
        base.Byte = FNumeroB_SIC;
        base.Hoje = Date();

        // The our-numbers the office and account already hold, read under
        // the numbering lock of the office, so two desktops never give one
        // number twice. They serve only to give new numbers: a run that
        // gives none (each boleto printed again with its number) takes the
        // lock and reads nothing.
        const int ixTemBarra = r0.indexOf(QStringLiteral("TEMBARRA"));
        auto numeroNovo = [&](const QVariant* r) {
            return boletoInteiroDe(r[ixTemBarra]) != 0 ? boletoGrafico == 1 : (boletoPreImpresso == 1 || boletoPreImpresso == 2);
        };
        bool daNumeros = false;
        for (size_t k = 0; k < nLinhas && !daNumeros; ++k) daNumeros = numeroNovo(linhaSelecao(k));
        if (daNumeros) m_usados.Carregar(escrit, conta, FNossoNumeroCtrl);
        else m_usados.Bloquear(escrit);

        // Office data (one query for the run).
        const TnDadosEscrit escritorio = PegarDadosEscritorio(int(escrit), m_cmdEscritorio);
        const QString enderEscrit = escritorio.MontarEndereco();

        // Bound by name: a value bound by position costs the driver the
        // text of its position's name each time.
        QSqlQuery& upd = m_cmdAtualizar.Preparar(QStringLiteral("update CONTARECEBER set NOSSONUMERO = :nosso, CODIGOCAIXACONTA = :conta, "
                                   "CODIGOBARRA = :barra where CODIGOESCRIT = :escrit and NUMERODCTOCR = :dcto"));
        const QString pNosso = QStringLiteral(":nosso"), pBarra = QStringLiteral(":barra"), pDcto = QStringLiteral(":dcto");
        // The account and the office are the run's: bound once, they stay
        // for every row.
        upd.bindValue(QStringLiteral(":conta"), conta);
        upd.bindValue(QStringLiteral(":escrit"), escrit);

        // Field positions, once per run.
        const int ixDcto = r0.indexOf(QStringLiteral("NUMERODCTOCR")), ixCliente = r0.indexOf(QStringLiteral("CODIGOCLIENTE")),
                  ixSerie = r0.indexOf(QStringLiteral("SERIENS")), ixNumNS = r0.indexOf(QStringLiteral("NUMERONS")),
                  ixValor = r0.indexOf(QStringLiteral("VALORCR")), ixNosso = r0.indexOf(QStringLiteral("NOSSONUMERO")),
                  ixConta = r0.indexOf(QStringLiteral("CODIGOCAIXACONTA")),
                  ixNfse = r0.indexOf(QStringLiteral("NFSENUMERO"));
        auto f = [&](const char* nome) { return bol.FieldByName(QString::fromLatin1(nome)); };
        TnField *fDataDoc = f("DataDocumento"), *fNumDcto = f("NumeroDcto"), *fVcto = f("DataVencimento"),
                *fValor = f("ValorDocumento"), *fSacado = f("Sacado"), *fInscr = f("InscrFederalSacado"),
                *fLog = f("LogradSacado"), *fEnd = f("EnderSacado"), *fNum = f("NumEnderSacado"), *fCpl = f("ComplEnderSacado"),
                *fBai = f("BairroEnderSacado"), *fCep = f("CepEnderSacado"), *fUf = f("EstadoSacado"), *fMun = f("MunicSacado"),
                *fLinha = f("LinhaDigitavel"), *fBarra = f("CodigoBarra"), *fNosso = f("NossoNumero"),
                *fNomeEsc = f("NomeEscritorio"), *fInscrCed = f("InscrFederalCedente"), *fDigitao = f("DigitaoCobranca"),
                *fSerie = f("SerieNS"), *fNumNS = f("NumeroNS"), *fCarteira = f("Carteira"), *fDDD = f("DDDSacado"),
                *fFone = f("FoneSacado"), *fConvenio = f("ConvenioBescTRX"), *fCliente = f("CodigoClienteTxt"),
                *fNfse = f("NfseNumero"), *fEndEsc = f("EnderEscritorio");
        auto txt = [](const QVariant* r, int i) { return r[i].isNull() ? QString() : r[i].toString().trimmed(); };

        // The clients of the rows read, one row each: name, tax id, own
        // address and collection address. Asked for by their codes a fixed
        // number at a time (the last group repeats its last code), so one
        // prepared text serves every group.
        enum { cInscr = 1, cRazao, cLogCli, cEndCli, cNumCli, cCplCli, cBaiCli, cCepCli, cDDD, cFone, cMunCli, cUfCli,
               cMunCob, cUfCob, cLogCob, cEndCob, cNumCob, cCplCob, cBaiCob, cCepCob, cColunasCliente };
        struct TnClienteBoleto {
            std::vector<QVariant> valores;
            bool montado = false;
            // The boleto record with the client's and the office's values
            // in place, the rest null.
            QVector<QVariant> modelo;
        };
        QHash<qint64, TnClienteBoleto> clientes;
        std::vector<qint64> codigosClientes(nLinhas);
        for (size_t k = 0; k < nLinhas; ++k) codigosClientes[k] = linhaSelecao(k)[ixCliente].toLongLong();
        std::sort(codigosClientes.begin(), codigosClientes.end());
        codigosClientes.erase(std::unique(codigosClientes.begin(), codigosClientes.end()), codigosClientes.end());
        constexpr size_t kClientesPorConsulta = 100;
        static const QString sqlClientes = [] {
            QString sql = QStringLiteral(
                "select clie.CODIGOCLIENTE, clie.INSCRFEDERAL, clie.RAZAOSOCIALCLIENTE, clie.LOGRADCLIENTE, "
                "clie.ENDERECOCLIENTE, clie.NUMENDERCLIENTE, clie.COMPLENDERCLIENTE, clie.BAIRROENDERCLIENTE, "
                "clie.CEPENDERCLIENTE, clie.DDDFONECLIENTE, clie.NUMEROFONECLIENTE, municcli.NOMEMUNIC, "
                "municcli.SIGLAESTADO, municcob.NOMEMUNIC, municcob.SIGLAESTADO, cobra.LOGRADCOBRANCA, "
                "cobra.ENDERECOCOBRANCA, cobra.NUMENDERCOBRANCA, cobra.COMPLENDERCOBRANCA, cobra.BAIRROENDERCOBRANCA, "
                "cobra.CEPENDERCOBRANCA from CLIENTE clie "
                "left join MUNICIPIO municcli on clie.CODIGOMUNIC = municcli.CODIGOMUNIC and clie.SIGLAESTADO = municcli.SIGLAESTADO "
                "left join CLIENTECOBRANCA cobra on clie.CODIGOCLIENTE = cobra.CODIGOCLIENTE "
                "left join MUNICIPIO municcob on cobra.CODIGOMUNIC = municcob.CODIGOMUNIC and cobra.SIGLAESTADO = municcob.SIGLAESTADO "
                "where clie.CODIGOCLIENTE in (?");
            for (size_t i = 1; i < kClientesPorConsulta; ++i) sql += QStringLiteral(", ?");
            return sql + u')';
        }();
        QVariantList codigosGrupo;
        codigosGrupo.resize(qsizetype(kClientesPorConsulta));
        for (size_t inicio = 0; inicio < codigosClientes.size(); inicio += kClientesPorConsulta) {
            for (size_t i = 0; i < kClientesPorConsulta; ++i)
                codigosGrupo[qsizetype(i)] = codigosClientes[std::min(inicio + i, codigosClientes.size() - 1)];
            QSqlQuery& qcli = m_cmdClientes.Executar(sqlClientes, codigosGrupo);
            while (qcli.next()) {
                TnClienteBoleto c;
                c.valores.reserve(cColunasCliente);
                for (int i = 0; i < cColunasCliente; ++i) c.valores.push_back(qcli.value(i));
                clientes.insert(qcli.value(0).toLongLong(), std::move(c));
            }
            qcli.finish();
        }

        TnRegrasBoleto regras;
        QStringList pulados;
        nDMConexao().RegistrarTabelaAlterada(QStringLiteral("CONTARECEBER"), this);
        // The boleto records, loaded into the dataset at the end of the run;
        // each value goes through its field's conversion as a typed one would.
        // One per row read, in the storage of the last run's records (the
        // dataset, emptied above, no longer shares it): a record's former
        // values are dropped as it is written, and only rows beyond the last
        // run's take new storage.
        const int nCampos = bol.FieldCount();
        std::vector<QVector<QVariant>>& registros = m_registros;
        if (registros.size() < nLinhas) registros.resize(nLinhas);
        size_t nRegistros = 0;
        QVector<QVariant> reg;
        QVariant* alvo = nullptr;  // the values being written: a client's model or a record
        auto poe = [&alvo](TnField* f, const QVariant& valor) { alvo[f->Index()] = f->Converter(valor); };
        // An empty text is no value.
        auto poeTexto = [&alvo](TnField* f, const QString& valor) {
            alvo[f->Index()] = f->ConverterTexto(valor);
        };
        // The part of a record that depends only on the client and the
        // office, built at the client's first boleto.
        auto montarModelo = [&](TnClienteBoleto& c) {
            reg = QVector<QVariant>(nCampos);
            alvo = reg.data();
            const QVariant* v = c.valores.data();
            poeTexto(fSacado, txt(v, cRazao));
            poeTexto(fInscr, txt(v, cInscr));
            if (!txt(v, cEndCob).isEmpty()) {
                poeTexto(fLog, txt(v, cLogCob));
                poeTexto(fEnd, txt(v, cEndCob));
                const qint64 num = inteiroOu(txt(v, cNumCob), 0);
                poeTexto(fNum, num == 0 ? QStringLiteral("SN") : QString::number(num));
                poeTexto(fCpl, txt(v, cCplCob));
                poeTexto(fBai, txt(v, cBaiCob));
                poeTexto(fCep, txt(v, cCepCob));
                poeTexto(fUf, txt(v, cUfCob));
                poeTexto(fMun, txt(v, cMunCob));
            } else {
                poeTexto(fLog, txt(v, cLogCli));
                poeTexto(fEnd, txt(v, cEndCli));
                const QString num = txt(v, cNumCli);
                bool ok = false;
                const qint64 n = num.toLongLong(&ok);
                poeTexto(fNum, num.isEmpty() ? QStringLiteral("SN") : (ok ? QString::number(n) : num));
                poeTexto(fCpl, txt(v, cCplCli));
                poeTexto(fBai, txt(v, cBaiCli));
                poeTexto(fCep, txt(v, cCepCli));
                poeTexto(fUf, txt(v, cUfCli));
                poeTexto(fMun, txt(v, cMunCli));
                bool okDDD = false;
                const int ddd = txt(v, cDDD).toInt(&okDDD);
                if (okDDD) poe(fDDD, ddd);
                poeTexto(fFone, txt(v, cFone));
            }
            poeTexto(fNomeEsc, escritorio.Nome);
            poeTexto(fInscrCed, escritorio.InscricaoFederal);
            poeTexto(fEndEsc, enderEscrit);
            c.modelo = std::move(reg);
            c.montado = true;
        };
        TnClienteBoleto semCadastro;
        semCadastro.valores.resize(cColunasCliente);
        // The account's values stay; each row sets its own.
        TnEntradaBoleto e = base;
        for (size_t k = 0; k < nLinhas; ++k) {
            const QVariant* r = linhaSelecao(k);
            // 8.1 run values
            const QString dcto = r[ixDcto].toString();
            const Decimal valor = Decimal::fromVariant(r[ixValor], 2, QStringLiteral("VALORCR"));
            e.E = r[ixEmissao].toDate();
            e.R = r[ixVcto].toDate();
            e.F = CalcularFatorVencimento(B, e.R);
            if (!ValorCodigoBarra(valor, e.V)) {
                msg(ntMsgAviso, MsgValorGrande().arg(dcto, valor.toStringBR(2)));
                continue;
            }
            qint64 N = r[ixNosso].isNull() ? 0 : r[ixNosso].toLongLong();
            // 8.2, 8.3 a boleto of another account
            const bool temBarra = boletoInteiroDe(r[ixTemBarra]) != 0;
            const QVariant& contaGravada = r[ixConta];
            // A number compared as one; any other value by its text.
            const int tipoConta = contaGravada.typeId();
            if (temBarra && !r[ixNosso].isNull() && !contaGravada.isNull() &&
                (tipoConta == QMetaType::LongLong || tipoConta == QMetaType::Int
                     ? boletoInteiroDe(contaGravada) != conta
                     : contaGravada.toString().trimmed() != QString::number(conta))) {
                pulados.append(dcto);
                continue;
            }
            // 8.4 our-number
            const bool novo = numeroNovo(r);
            if (novo) {
                // Its former number of this account is free again.
                if (!r[ixNosso].isNull() && !contaGravada.isNull() && contaGravada.toLongLong() == conta)
                    m_usados.Liberar(N, dcto);
                N = PegarProximoNumero(dcto);
            }
            // The receivable holds its number in this account from now on.
            if (daNumeros && (novo || !r[ixNosso].isNull())) m_usados.Ocupar(N, dcto);
            e.N = N;
            // 8.5 bank rule
            const TnBoletoMontado m = regras.Montar(e);
            for (const auto& aviso : regras.Mensagens) msg(aviso.first, aviso.second);
            regras.Mensagens.clear();
            QString barra = m.CodigoBarra, linha = m.LinhaDigitavel;
            // 8.6
            if (!temBarra && boletoPreImpresso == 3) {
                barra.clear();
                linha.clear();
            }
            // 8.7 write-back
            upd.bindValue(pNosso, N);
            // The empty text, not null, when no barcode was built.
            upd.bindValue(pBarra, barra.isEmpty() ? QStringLiteral("") : barra);
            upd.bindValue(pDcto, dcto);
            if (!upd.exec())
                throw EnDatabaseError(upd.lastError().text() + QStringLiteral("\n") + upd.lastQuery());
            // 8.9 boleto
            auto itCliente = clientes.find(r[ixCliente].toLongLong());
            TnClienteBoleto& cliente = itCliente == clientes.end() ? semCadastro : *itCliente;
            if (!cliente.montado) montarModelo(cliente);
            // The client's values copied into the storage taken for it.
            QVector<QVariant>& registro = registros[nRegistros];
            registro.clear();
            registro.reserve(nCampos);
            registro.append(cliente.modelo.cbegin(), cliente.modelo.cend());
            alvo = registro.data();
            poe(fDataDoc, e.E);
            poeTexto(fNumDcto, dcto);
            poe(fVcto, e.R);
            poe(fValor, QVariant::fromValue(valor));
            if (m.InscricoesSoDigitos) {
                poeTexto(fInscr, LimparStrToInteger(txt(cliente.valores.data(), cInscr)));
                poeTexto(fInscrCed, LimparStrToInteger(escritorio.InscricaoFederal));
            }
            poeTexto(fLinha, linha);
            poeTexto(fBarra, barra);
            poeTexto(fNosso, m.NossoNumero);
            poeTexto(fDigitao, m.DigitaoCobranca);
            poeTexto(fSerie, txt(r, ixSerie));
            if (!r[ixNumNS].isNull()) poe(fNumNS, r[ixNumNS].toInt());
            poeTexto(fCarteira, m.Construido ? m.Carteira : QStringLiteral("%1").arg(carteira, 2, 10, QLatin1Char('0')));
            poeTexto(fConvenio, m.ConvenioBescTRX);
            poe(fCliente, int(boletoInteiroDe(r[ixCliente])));
            poeTexto(fNfse, txt(r, ixNfse));
            ++nRegistros;
        }
        // Records left from a longer run hold no values.
        for (size_t k = nRegistros; k < registros.size(); ++k) registros[k].clear();
        m_carga.assign(registros.cbegin(), registros.cbegin() + std::ptrdiff_t(nRegistros));
        bol.nCarregar(std::move(m_carga));
        // 9. skipped, order, hand-back
        if (!pulados.isEmpty()) {
            msg(ntMsgAviso, MsgNaoGerados());
            msg(ntMsgAviso, MsgExcluirAntigos());
            for (const QString& d : pulados) msg(ntMsgInformacao, QStringLiteral("Documento ") + d);
        }
        switch (ordem) {
        case 1: bol.SetIndexFieldNames(QStringLiteral("SACADO")); break;
        case 2: bol.SetIndexFieldNames(QStringLiteral("DATADOCUMENTO;SACADO")); break;
        case 3: bol.SetIndexFieldNames(QStringLiteral("DATAVENCIMENTO;SACADO")); break;
        case 4: bol.SetIndexFieldNames(QStringLiteral("NOSSONUMERO")); break;
        case 5: bol.SetIndexFieldNames(QStringLiteral("SERIENS;NUMERONS")); break;
        default: break;
        }
        bol.First();
        devolverParametrosRelatorio();
    } catch (...) {
        devolverParametrosRelatorio();
        throw;
    }
}

QString TTarvoDPGerarBoletoGrafico::DadosContaFaltando(const QVariant& banco, const QVariant& agencia, const QVariant& conta,
                                                      const QVariant& digito, const QVariant& cedente)
{
    const QString contaTexto = conta.isNull() ? QString() : conta.toString().trimmed();
    QString faltam;
    if (banco.isNull()) faltam += QStringLiteral(" Código Banco ");
    if (agencia.isNull()) faltam += QStringLiteral(" Número Agência ");
    if (contaTexto.isEmpty()) faltam += QStringLiteral(" Número Conta ");
    if (digito.isNull()) faltam += QStringLiteral(" Dígito Conta ");
    if (cedente.isNull()) faltam += QStringLiteral(" Código Cedente ");
    return faltam;
}
