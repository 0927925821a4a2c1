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

// ---------------------------------------------------------------- the run

// A client's row as the run keeps it (a member of the run's state, so
// outside the file's unnamed namespace).
struct TnClienteBoleto {
    std::vector<QVariant> valores;
    bool montado = false;
    // The boleto record with the client's and the office's values in
    // place, the rest null.
    QVector<QVariant> modelo;
};

namespace {

// The columns of a client's row (after its code).
enum { cInscr = 1, cRazao, cLogCli, cEndCli, cNumCli, cCplCli, cBaiCli, cCepCli, cDDD, cFone, cMunCli, cUfCli,
       cMunCob, cUfCob, cLogCob, cEndCob, cNumCob, cCplCob, cBaiCob, cCepCob, cColunasCliente };

// The fields of the boleto record.
struct TnCamposBoleto {
    explicit TnCamposBoleto(TnClientDataSet& bol)
    {
        auto f = [&](const char* nome) { return bol.FieldByName(QString::fromLatin1(nome)); };
        fDataDoc = f("DataDocumento"), fNumDcto = f("NumeroDcto"), fVcto = f("DataVencimento"),
        fValor = f("ValorDocumento"), fSacado = f("Sacado"), fInscr = f("InscrFederalSacado"), fLog = f("LogradSacado"),
        fEnd = f("EnderSacado"), fNum = f("NumEnderSacado"), fCpl = f("ComplEnderSacado"), fBai = f("BairroEnderSacado"),
        fCep = f("CepEnderSacado"), fUf = f("EstadoSacado"), fMun = f("MunicSacado"), fLinha = f("LinhaDigitavel"),
        fBarra = f("CodigoBarra"), fNosso = f("NossoNumero"), fNomeEsc = f("NomeEscritorio"),
        fInscrCed = f("InscrFederalCedente"), fDigitao = f("DigitaoCobranca"), fSerie = f("SerieNS"),
        fNumNS = f("NumeroNS"), fCarteira = f("Carteira"), fDDD = f("DDDSacado"), fFone = f("FoneSacado"),
        fConvenio = f("ConvenioBescTRX"), fCliente = f("CodigoClienteTxt"), fNfse = f("NfseNumero"),
        fEndEsc = f("EnderEscritorio");
    }
    TnField *fDataDoc, *fNumDcto, *fVcto, *fValor, *fSacado, *fInscr, *fLog, *fEnd, *fNum, *fCpl, *fBai, *fCep, *fUf,
        *fMun, *fLinha, *fBarra, *fNosso, *fNomeEsc, *fInscrCed, *fDigitao, *fSerie, *fNumNS, *fCarteira, *fDDD, *fFone,
        *fConvenio, *fCliente, *fNfse, *fEndEsc;
};

// Writes values into a record through each field's conversion, as a typed
// value would be written.
struct TnEscritaRegistro {
    QVariant* alvo = nullptr;
    void Poe(TnField* f, const QVariant& valor) const { alvo[f->Index()] = f->Converter(valor); }
    // An empty text is no value.
    void PoeTexto(TnField* f, const QString& valor) const { alvo[f->Index()] = f->ConverterTexto(valor); }
};

QString txt(const QVariant* r, int i) { return r[i].isNull() ? QString() : r[i].toString().trimmed(); }

} // namespace

// What one run reads and keeps from step to step.
struct TTarvoDPGerarBoletoGrafico::Execucao {
    // parameters
    qint64 escrit = 0, conta = 0;
    int filtroCliente = 0, carteira = 0, ordem = 0, cobranca = 7, tipoCobranca = 1, boletoGrafico = -1,
        boletoPreImpresso = -1, correspondente = 0;
    QString serie;
    // the selection: its columns and its rows, read ahead
    QSqlRecord colunas;
    size_t nColunas = 0, nLinhas = 0;
    const std::vector<std::unique_ptr<QVariant[]>>* blocos = nullptr;
    int ixEmissao = -1, ixVcto = -1, ixTemBarra = -1;
    // the account's values every boleto carries
    TnEntradaBoleto base;
    // the run gives new our-numbers
    bool daNumeros = false;
    TnDadosEscrit escritorio;
    QString enderEscrit;
    QSqlQuery* atualizar = nullptr;
    QHash<qint64, TnClienteBoleto> clientes;
    // the documents of boletos of another account
    QStringList pulados;

    static constexpr size_t kLinhasPorBloco = 256;
    const QVariant* Linha(size_t k) const
    {
        return (*blocos)[k / kLinhasPorBloco].get() + (k % kLinhasPorBloco) * nColunas;
    }
    // The row takes a new our-number: a boleto printed before only when the
    // run prints again with new numbers, a new one unless the pre-printed
    // choice keeps numbers.
    bool NumeroNovo(const QVariant* r) const
    {
        return boletoInteiroDe(r[ixTemBarra]) != 0 ? boletoGrafico == 1 : (boletoPreImpresso == 1 || boletoPreImpresso == 2);
    }
};

QString TTarvoDPGerarBoletoGrafico::Texto(const char* nome)
{
    return Param(QString::fromLatin1(nome)).GetAsString().trimmed();
}

void TTarvoDPGerarBoletoGrafico::Executar()
{
    TnDMPowerParam::Executar();
    FReport = TnrwReport::PegarRelatorio(Texto("pRelatorioProcesso"));
    if (!FReport) throw EnException(MsgSemRelatorio());
    Execucao x;
    LerParametros(x);
    FReport->MsgLimparListaMensagem();
    EsvaziarBoletos();
    // The selection is read under the office's numbering lock (held to the
    // commit): whether a receivable already has its our-number is decided on
    // what another desktop's run committed before this one.
    m_usados.Bloquear(x.escrit);
    LerSelecao(x);
    try {
        if (x.nLinhas == 0 || !LerConta(x)) {
            devolverParametrosRelatorio();
            return;
        }
        ReservarNossosNumeros(x);
        x.escritorio = PegarDadosEscritorio(int(x.escrit), m_cmdEscritorio);
        x.enderEscrit = x.escritorio.MontarEndereco();
        PrepararGravacao(x);
        LerClientes(x);
        GerarBoletos(x);
        Concluir(x);
        devolverParametrosRelatorio();
    } catch (...) {
        devolverParametrosRelatorio();
        throw;
    }
}

void TTarvoDPGerarBoletoGrafico::LerParametros(Execucao& x)
{
    FCodigoEscrit = Texto("pCodigoEscrit");
    FCodigoCaixaConta = Texto("pCodigoCaixaConta");
    x.escrit = inteiroOu(FCodigoEscrit, 0);
    x.conta = inteiroOu(FCodigoCaixaConta, 0);
    x.filtroCliente = int(inteiroOu(Texto("pFiltroCliente"), 0));
    x.serie = Texto("pSerieNS");
    x.serie.remove(u'\'');
    FNossoNumeroCtrl = inteiroOu(Texto("pNossoNumero"), 1);
    x.carteira = int(inteiroOu(Texto("pCarteira"), 0));
    x.ordem = int(inteiroOu(Texto("pOrdem"), 0));
    x.cobranca = int(inteiroOu(Texto("pCobranca"), 7));
    x.tipoCobranca = int(inteiroOu(Texto("pTipoCobranca"), 1));
    x.boletoGrafico = int(inteiroOu(Texto("pBoletoGrafico"), -1));
    x.boletoPreImpresso = int(inteiroOu(Texto("pBoletoPreImpresso"), -1));
    x.correspondente = int(inteiroOu(Texto("pCodigoBancoCorrespondente"), 0));
    FNumeroB_SIC = int(inteiroOu(Texto("pByte"), 2));
    m_avisouColisao = false;
    m_usados.Limpar();
}

void TTarvoDPGerarBoletoGrafico::EsvaziarBoletos()
{
    TnClientDataSet& bol = *m_informBoleto;
    bol.SetIndexFieldNames(QString());
    if (!bol.Active()) bol.CreateDataSet();
    bol.Close();
    bol.CreateDataSet();
}

// The receivables of the office and the bounds given, in the order chosen.
// The client's name and addresses are read apart, once per client, not
// repeated on each of its receivables.
TnCondicao TTarvoDPGerarBoletoGrafico::Selecao(const Execucao& x)
{
    QString sql = QStringLiteral(
        "select contrec.NUMERODCTOCR, contrec.CODIGOCLIENTE, contrec.SERIENS, contrec.NUMERONS, contrec.DATAEMISSAOCR, "
        "contrec.DATAVCTOCR, contrec.VALORCR, contrec.NOSSONUMERO, "
        // The stored barcode matters only for being there or not.
        "%1 as TEMBARRA, contrec.CODIGOCAIXACONTA, compl.NFSENUMERO from CONTARECEBER contrec ")
        .arg(sqlPreenchido(QStringLiteral("contrec.CODIGOBARRA")));
    QVariantList valores;
    if (x.filtroCliente == 1) {
        sql += QStringLiteral("join SERVICOCONTRATO sc on sc.CODIGOESCRIT = contrec.CODIGOESCRIT "
                              "and sc.CODIGOCLIENTE = contrec.CODIGOCLIENTE and sc.CODIGOCAIXACONTA = ? "
                              "join CLIENTE clie on sc.CODIGOCLIENTE = clie.CODIGOCLIENTE ");
        valores << x.conta;
    } else {
        sql += QStringLiteral("join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE ");
    }
    sql += QStringLiteral(
        "left join SERVICONOTACOMPLEM compl on compl.CODIGOESCRIT = contrec.CODIGOESCRIT "
        "and compl.NUMERONS = contrec.NUMERONS and compl.SERIENS = contrec.SERIENS "
        "where contrec.CODIGOESCRIT = ? and contrec.STATUSCR <> 3 ");
    valores << x.escrit;
    if (!Texto("pCodigoCliente").isEmpty()) {
        const TnCondicao c = FilterInterval(QStringLiteral("contrec.CODIGOCLIENTE"), Texto("pCodigoCliente"));
        sql += QStringLiteral("and ") + c.Sql + u' ';
        valores << c.Valores;
    }
    if (!x.serie.isEmpty()) {
        sql += QStringLiteral("and contrec.SERIENS = ? ");
        valores << x.serie;
    }
    auto limite = [&](const char* param, const QString& expr, const char* op) {
        bool ok = false;
        const qint64 v = Texto(param).toLongLong(&ok);
        if (!ok) return;
        sql += QStringLiteral("and %1 %2 ? ").arg(expr, QString::fromLatin1(op));
        valores << v;
    };
    limite("pNotaInicial", QStringLiteral("contrec.NUMERONS"), ">=");
    limite("pNotaFinal", QStringLiteral("contrec.NUMERONS"), "<=");
    auto limiteNosso = [&](const char* param, const char* op) {
        bool ok = false;
        const qint64 v = Texto(param).toLongLong(&ok);
        if (!ok) return;
        sql += QStringLiteral("and (contrec.NOSSONUMERO %1 ? or contrec.NOSSONUMERO is null) ").arg(QString::fromLatin1(op));
        valores << v;
    };
    limiteNosso("pNossoNumeroInicial", ">=");
    limiteNosso("pNossoNumeroFinal", "<=");
    // Document bounds only without a series: receivables without one, their
    // document numbers compared as integers (one that is not a whole number
    // is left out).
    if (x.serie.isEmpty() && (!Texto("pNumeroDctoInicial").isEmpty() || !Texto("pNumeroDctoFinal").isEmpty())) {
        const QString doc = sqlInteiroOuNulo(QStringLiteral("contrec.NUMERODCTOCR"));
        sql += QStringLiteral("and contrec.SERIENS is null ");
        limite("pNumeroDctoInicial", doc, ">=");
        limite("pNumeroDctoFinal", doc, "<=");
    }
    const QString parcela = sqlInteiroOuNulo(sqlParcela(QStringLiteral("contrec.NUMERODCTOCR")));
    limite("pParcelaInicial", parcela, ">=");
    limite("pParcelaFinal", parcela, "<=");
    switch (x.ordem) {
    case 1: sql += QStringLiteral("order by contrec.CODIGOCLIENTE, contrec.NUMERODCTOCR"); break;
    case 2: sql += QStringLiteral("order by contrec.DATAEMISSAOCR, contrec.NUMERODCTOCR"); break;
    case 3: sql += QStringLiteral("order by contrec.DATAVCTOCR, contrec.NUMERODCTOCR"); break;
    case 4: sql += QStringLiteral("order by coalesce(contrec.NOSSONUMERO, 0), contrec.NUMERODCTOCR"); break;
    case 5: sql += QStringLiteral("order by contrec.SERIENS, contrec.NUMERONS, contrec.NUMERODCTOCR"); break;
    default: sql += QStringLiteral("order by contrec.NUMERODCTOCR"); break;
    }
    return TnCondicao(sql, valores);
}

// Reads the selection ahead (the write-back runs on the same connection),
// the values of each row side by side, in blocks of rows: the rows read are
// never moved as more arrive.
void TTarvoDPGerarBoletoGrafico::LerSelecao(Execucao& x)
{
    const TnCondicao selecao = Selecao(x);
    QSqlQuery& sel = m_cmdSelecao.Executar(selecao.Sql, selecao.Valores);
    x.colunas = sel.record();
    const size_t nColunas = size_t(x.colunas.count());
    std::vector<std::unique_ptr<QVariant[]>>& blocos = m_blocosSelecao;
    if (m_colunasSelecao != nColunas) {
        blocos.clear();
        m_colunasSelecao = nColunas;
    }
    x.nColunas = nColunas;
    x.blocos = &blocos;
    x.ixTemBarra = x.colunas.indexOf(QStringLiteral("TEMBARRA"));
    size_t nLinhas = 0;
    // The dates kept as dates, read through the one reading of stored dates
    // (digit by digit for the texts SQLite keeps) while their texts are at
    // hand.
    x.ixEmissao = x.colunas.indexOf(QStringLiteral("DATAEMISSAOCR"));
    x.ixVcto = x.colunas.indexOf(QStringLiteral("DATAVCTOCR"));
    const TnField* const fData = m_informBoleto->FieldByName(QStringLiteral("DataDocumento"));
    constexpr size_t kLinhasPorBloco = Execucao::kLinhasPorBloco;
    while (nColunas && sel.next()) {
        const size_t b = nLinhas / kLinhasPorBloco;
        if (b == blocos.size()) blocos.push_back(std::make_unique<QVariant[]>(kLinhasPorBloco * nColunas));
        QVariant* linha = blocos[b].get() + (nLinhas % kLinhasPorBloco) * nColunas;
        for (size_t i = 0; i < nColunas; ++i) linha[i] = sel.value(int(i));
        linha[x.ixEmissao] = fData->nData(linha[x.ixEmissao]);
        linha[x.ixVcto] = fData->nData(linha[x.ixVcto]);
        ++nLinhas;
    }
    sel.finish();
    x.nLinhas = nLinhas;
}

// The cash account's bank data into the values every boleto carries; false
// (the fault reported) when some is missing.
bool TTarvoDPGerarBoletoGrafico::LerConta(Execucao& x)
{
    QSqlQuery& qcGuardado = m_cmdConta.Executar(QStringLiteral(
        "select c.CODIGOCAIXACONTA, c.NUMEROAGENCIA, a.DIGITOAGENCIA, b.CODIGOBANCO, b.POSTOBENEFICIARIO BANCOPOSTOBENEF, "
        "c.NUMEROCONTA, c.DIGITOCONTA, c.TAXAMULTACONTA, c.TAXAJUROCONTA, c.NUMEROCONVENIO, c.CODIGOCEDENTE, "
        "c.POSTOBENEFICIARIO from CAIXACONTA c "
        "left outer join AGENCIA a on c.CODIGOBANCO = a.CODIGOBANCO and c.NUMEROAGENCIA = a.NUMEROAGENCIA "
        "left outer join BANCO b on c.CODIGOBANCO = b.CODIGOBANCO where c.CODIGOCAIXACONTA = ?"),
        {x.conta});
    const bool temConta = qcGuardado.next();
    // The account's row, read before its statement is let go.
    const QSqlRecord qc = temConta ? qcGuardado.record() : QSqlRecord();
    qcGuardado.finish();
    auto campo = [&](const char* nome) { return temConta ? qc.value(QString::fromLatin1(nome)) : QVariant(); };
    const QVariant vBanco = campo("CODIGOBANCO"), vAgencia = campo("NUMEROAGENCIA"), vDigConta = campo("DIGITOCONTA"),
                   vConta = campo("NUMEROCONTA"), vCedente = campo("CODIGOCEDENTE");
    const QString codBanco = vBanco.isNull() ? QString() : vBanco.toString();
    const QString banco = PreencherEsquerda(codBanco, 3, u'0');
    // The agency digit, or Sicredi's beneficiary post where its bank uses it.
    QString posto = campo("DIGITOAGENCIA").toString().trimmed();
    const QString postoConta = campo("POSTOBENEFICIARIO").toString().trimmed();
    if (!postoConta.isEmpty() && banco == QStringLiteral("748") &&
        campo("BANCOPOSTOBENEF").toString().trimmed() == QStringLiteral("1"))
        posto = postoConta;
    // CEF's beneficiary code, completed with its digit.
    QString cedente = vCedente.toString().trimmed();
    if (banco == QStringLiteral("104") && !vCedente.isNull()) cedente = CompletarCodigoCedenteCEF(cedente);
    // The account of another bank than the layout's is printed, with a warning.
    const QString validar = Texto("pBancoValidar");
    if (!(u';' + validar + u';').contains(u';' + codBanco + u';')) msg(ntMsgAviso, MsgContaLeiaute());
    const QString contaTexto = vConta.isNull() ? QString() : vConta.toString().trimmed();
    if (vBanco.isNull() || vAgencia.isNull() || vDigConta.isNull() || contaTexto == QStringLiteral("0") ||
        contaTexto.isEmpty() || vCedente.isNull()) {
        msg(ntMsgErro, MsgDadosConta() + u'(' + DadosContaFaltando(vBanco, vAgencia, vConta, vDigConta, vCedente)
                           + QStringLiteral(")."));
        return false;
    }
    TnEntradaBoleto& base = x.base;
    base.B = banco;
    base.AgenciaBruta = vAgencia.toString().trimmed();
    base.A = PreencherEsquerda(base.AgenciaBruta, 4, u'0');
    base.C = contaTexto;
    base.D = vDigConta.toString().trimmed();
    base.P = posto;
    base.G = campo("DIGITOAGENCIA").toString().trimmed();
    base.K = cedente;
    base.Q = campo("NUMEROCONVENIO").toString().trimmed();
    base.Carteira = x.carteira;
    base.Cobranca = x.cobranca;
    base.TipoCobranca = x.tipoCobranca;
    base.CodigoBancoCorrespondente = x.correspondente;
    base.PrefixoNossoNumero = Texto("pPrefixoNossoNumero");
    base.Byte = FNumeroB_SIC;
    base.Hoje = Date();
    return true;
}

// The our-numbers the office and account already hold, read under the
// numbering lock of the office, so two desktops never give one number
// twice. They serve only to give new numbers: a run that gives none (each
// boleto printed again with its number) takes the lock and reads nothing.
void TTarvoDPGerarBoletoGrafico::ReservarNossosNumeros(Execucao& x)
{
    for (size_t k = 0; k < x.nLinhas && !x.daNumeros; ++k) x.daNumeros = x.NumeroNovo(x.Linha(k));
    if (x.daNumeros) m_usados.Carregar(x.escrit, x.conta, FNossoNumeroCtrl);
    else m_usados.Bloquear(x.escrit);
}

// The write-back of our-number, account and barcode. Bound by name: a value
// bound by position costs the driver the text of its position's name each
// time. The account and the office are the run's: bound once, they stay for
// every row.
void TTarvoDPGerarBoletoGrafico::PrepararGravacao(Execucao& x)
{
    QSqlQuery& upd = m_cmdAtualizar.Preparar(QStringLiteral("update CONTARECEBER set NOSSONUMERO = :nosso, CODIGOCAIXACONTA = :conta, "
                               "CODIGOBARRA = :barra, EMISSOESBOLETO = EMISSOESBOLETO + 1 "
                               "where CODIGOESCRIT = :escrit and NUMERODCTOCR = :dcto"));
    upd.bindValue(QStringLiteral(":conta"), x.conta);
    upd.bindValue(QStringLiteral(":escrit"), x.escrit);
    x.atualizar = &upd;
}

// The clients of the rows read, one row each: name, tax id, own address and
// collection address. Asked for by their codes a fixed number at a time
// (the last group repeats its last code), so one prepared text serves every
// group.
void TTarvoDPGerarBoletoGrafico::LerClientes(Execucao& x)
{
    const int ixCliente = x.colunas.indexOf(QStringLiteral("CODIGOCLIENTE"));
    std::vector<qint64> codigosClientes(x.nLinhas);
    for (size_t k = 0; k < x.nLinhas; ++k) codigosClientes[k] = x.Linha(k)[ixCliente].toLongLong();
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
            x.clientes.insert(qcli.value(0).toLongLong(), std::move(c));
        }
        qcli.finish();
    }
}

namespace {

// The part of a boleto record that depends only on the client and the
// office, built at the client's first boleto.
void MontarModelo(TnClienteBoleto& c, const TnCamposBoleto& cb, int nCampos, const TnDadosEscrit& escritorio,
                  const QString& enderEscrit)
{
    QVector<QVariant> reg(nCampos);
    const TnEscritaRegistro w{reg.data()};
    const QVariant* v = c.valores.data();
    w.PoeTexto(cb.fSacado, txt(v, cRazao));
    w.PoeTexto(cb.fInscr, txt(v, cInscr));
    if (!txt(v, cEndCob).isEmpty()) {
        w.PoeTexto(cb.fLog, txt(v, cLogCob));
        w.PoeTexto(cb.fEnd, txt(v, cEndCob));
        const qint64 num = inteiroOu(txt(v, cNumCob), 0);
        w.PoeTexto(cb.fNum, num == 0 ? QStringLiteral("SN") : QString::number(num));
        w.PoeTexto(cb.fCpl, txt(v, cCplCob));
        w.PoeTexto(cb.fBai, txt(v, cBaiCob));
        w.PoeTexto(cb.fCep, txt(v, cCepCob));
        w.PoeTexto(cb.fUf, txt(v, cUfCob));
        w.PoeTexto(cb.fMun, txt(v, cMunCob));
    } else {
        w.PoeTexto(cb.fLog, txt(v, cLogCli));
        w.PoeTexto(cb.fEnd, txt(v, cEndCli));
        const QString num = txt(v, cNumCli);
        bool ok = false;
        const qint64 n = num.toLongLong(&ok);
        w.PoeTexto(cb.fNum, num.isEmpty() ? QStringLiteral("SN") : (ok ? QString::number(n) : num));
        w.PoeTexto(cb.fCpl, txt(v, cCplCli));
        w.PoeTexto(cb.fBai, txt(v, cBaiCli));
        w.PoeTexto(cb.fCep, txt(v, cCepCli));
        w.PoeTexto(cb.fUf, txt(v, cUfCli));
        w.PoeTexto(cb.fMun, txt(v, cMunCli));
        bool okDDD = false;
        const int ddd = txt(v, cDDD).toInt(&okDDD);
        if (okDDD) w.Poe(cb.fDDD, ddd);
        w.PoeTexto(cb.fFone, txt(v, cFone));
    }
    w.PoeTexto(cb.fNomeEsc, escritorio.Nome);
    w.PoeTexto(cb.fInscrCed, escritorio.InscricaoFederal);
    w.PoeTexto(cb.fEndEsc, enderEscrit);
    c.modelo = std::move(reg);
    c.montado = true;
}

} // namespace

// For each row: its our-number, the bank's free field, barcode and
// digitable line, the write-back to the receivable and the boleto record.
// The records are loaded into the dataset at the end; each value goes
// through its field's conversion as a typed one would. One per row read, in
// the storage of the last run's records (the dataset, emptied before, no
// longer shares it): a record's former values are dropped as it is
// written, and only rows beyond the last run's take new storage.
void TTarvoDPGerarBoletoGrafico::GerarBoletos(Execucao& x)
{
    TnClientDataSet& bol = *m_informBoleto;
    const QSqlRecord& r0 = x.colunas;
    const int ixDcto = r0.indexOf(QStringLiteral("NUMERODCTOCR")), ixCliente = r0.indexOf(QStringLiteral("CODIGOCLIENTE")),
              ixSerie = r0.indexOf(QStringLiteral("SERIENS")), ixNumNS = r0.indexOf(QStringLiteral("NUMERONS")),
              ixValor = r0.indexOf(QStringLiteral("VALORCR")), ixNosso = r0.indexOf(QStringLiteral("NOSSONUMERO")),
              ixConta = r0.indexOf(QStringLiteral("CODIGOCAIXACONTA")), ixNfse = r0.indexOf(QStringLiteral("NFSENUMERO"));
    const TnCamposBoleto cb(bol);
    QSqlQuery& upd = *x.atualizar;
    const QString pNosso = QStringLiteral(":nosso"), pBarra = QStringLiteral(":barra"), pDcto = QStringLiteral(":dcto");
    TnRegrasBoleto regras;
    nDMConexao().RegistrarTabelaAlterada(QStringLiteral("CONTARECEBER"), this);
    const int nCampos = bol.FieldCount();
    std::vector<QVector<QVariant>>& registros = m_registros;
    if (registros.size() < x.nLinhas) registros.resize(x.nLinhas);
    size_t nRegistros = 0;
    TnClienteBoleto semCadastro;
    semCadastro.valores.resize(cColunasCliente);
    // The account's values stay; each row sets its own.
    TnEntradaBoleto e = x.base;
    for (size_t k = 0; k < x.nLinhas; ++k) {
        const QVariant* r = x.Linha(k);
        const QString dcto = r[ixDcto].toString();
        const Decimal valor = Decimal::fromVariant(r[ixValor], 2, QStringLiteral("VALORCR"));
        e.E = r[x.ixEmissao].toDate();
        e.R = r[x.ixVcto].toDate();
        e.F = CalcularFatorVencimento(e.B, e.R);
        if (!ValorCodigoBarra(valor, e.V)) {
            msg(ntMsgAviso, MsgValorGrande().arg(dcto, valor.toStringBR(2)));
            continue;
        }
        qint64 N = r[ixNosso].isNull() ? 0 : r[ixNosso].toLongLong();
        // A boleto of another account is left as it is.
        const bool temBarra = boletoInteiroDe(r[x.ixTemBarra]) != 0;
        const QVariant& contaGravada = r[ixConta];
        // A number compared as one; any other value by its text.
        const int tipoConta = contaGravada.typeId();
        if (temBarra && !r[ixNosso].isNull() && !contaGravada.isNull() &&
            (tipoConta == QMetaType::LongLong || tipoConta == QMetaType::Int
                 ? boletoInteiroDe(contaGravada) != x.conta
                 : contaGravada.toString().trimmed() != QString::number(x.conta))) {
            x.pulados.append(dcto);
            continue;
        }
        // The our-number.
        const bool novo = x.NumeroNovo(r);
        if (novo) {
            // Its former number of this account is free again.
            if (!r[ixNosso].isNull() && !contaGravada.isNull() && contaGravada.toLongLong() == x.conta)
                m_usados.Liberar(N, dcto);
            N = PegarProximoNumero(dcto);
        }
        // The receivable holds its number in this account from now on.
        if (x.daNumeros && (novo || !r[ixNosso].isNull())) m_usados.Ocupar(N, dcto);
        e.N = N;
        // The bank's rule.
        const TnBoletoMontado m = regras.Montar(e);
        for (const auto& aviso : regras.Mensagens) msg(aviso.first, aviso.second);
        regras.Mensagens.clear();
        QString barra = m.CodigoBarra, linha = m.LinhaDigitavel;
        // A pre-printed form without a barcode stored keeps none.
        if (!temBarra && x.boletoPreImpresso == 3) {
            barra.clear();
            linha.clear();
        }
        // The write-back; the empty text, not null, when no barcode was built.
        upd.bindValue(pNosso, N);
        upd.bindValue(pBarra, barra.isEmpty() ? QStringLiteral("") : barra);
        upd.bindValue(pDcto, dcto);
        if (!upd.exec())
            throw EnDatabaseError(upd.lastError().text() + QStringLiteral("\n") + upd.lastQuery());
        // The boleto record: the client's values copied into the storage
        // taken for it, then the row's.
        auto itCliente = x.clientes.find(r[ixCliente].toLongLong());
        TnClienteBoleto& cliente = itCliente == x.clientes.end() ? semCadastro : *itCliente;
        if (!cliente.montado) MontarModelo(cliente, cb, nCampos, x.escritorio, x.enderEscrit);
        QVector<QVariant>& registro = registros[nRegistros];
        registro.clear();
        registro.reserve(nCampos);
        registro.append(cliente.modelo.cbegin(), cliente.modelo.cend());
        const TnEscritaRegistro w{registro.data()};
        w.Poe(cb.fDataDoc, e.E);
        w.PoeTexto(cb.fNumDcto, dcto);
        w.Poe(cb.fVcto, e.R);
        w.Poe(cb.fValor, QVariant::fromValue(valor));
        if (m.InscricoesSoDigitos) {
            w.PoeTexto(cb.fInscr, LimparStrToInteger(txt(cliente.valores.data(), cInscr)));
            w.PoeTexto(cb.fInscrCed, LimparStrToInteger(x.escritorio.InscricaoFederal));
        }
        w.PoeTexto(cb.fLinha, linha);
        w.PoeTexto(cb.fBarra, barra);
        w.PoeTexto(cb.fNosso, m.NossoNumero);
        w.PoeTexto(cb.fDigitao, m.DigitaoCobranca);
        w.PoeTexto(cb.fSerie, txt(r, ixSerie));
        if (!r[ixNumNS].isNull()) w.Poe(cb.fNumNS, r[ixNumNS].toInt());
        w.PoeTexto(cb.fCarteira, m.Construido ? m.Carteira : QStringLiteral("%1").arg(x.carteira, 2, 10, QLatin1Char('0')));
        w.PoeTexto(cb.fConvenio, m.ConvenioBescTRX);
        w.Poe(cb.fCliente, int(boletoInteiroDe(r[ixCliente])));
        w.PoeTexto(cb.fNfse, txt(r, ixNfse));
        ++nRegistros;
    }
    // Records left from a longer run hold no values.
    for (size_t k = nRegistros; k < registros.size(); ++k) registros[k].clear();
    m_carga.assign(registros.cbegin(), registros.cbegin() + std::ptrdiff_t(nRegistros));
    bol.nCarregar(std::move(m_carga));
}

// The boletos not generated, and the records in the order chosen.
void TTarvoDPGerarBoletoGrafico::Concluir(const Execucao& x)
{
    TnClientDataSet& bol = *m_informBoleto;
    if (!x.pulados.isEmpty()) {
        msg(ntMsgAviso, MsgNaoGerados());
        msg(ntMsgAviso, MsgExcluirAntigos());
        for (const QString& d : x.pulados) msg(ntMsgInformacao, QStringLiteral("Documento ") + d);
    }
    switch (x.ordem) {
    case 1: bol.SetIndexFieldNames(QStringLiteral("SACADO")); break;
    case 2: bol.SetIndexFieldNames(QStringLiteral("DATADOCUMENTO;SACADO")); break;
    case 3: bol.SetIndexFieldNames(QStringLiteral("DATAVENCIMENTO;SACADO")); break;
    case 4: bol.SetIndexFieldNames(QStringLiteral("NOSSONUMERO")); break;
    case 5: bol.SetIndexFieldNames(QStringLiteral("SERIENS;NUMERONS")); break;
    default: break;
    }
    bol.First();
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
