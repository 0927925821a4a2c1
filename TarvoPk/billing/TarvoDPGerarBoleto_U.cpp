/*
 * Runs the pre-printed boleto process: it checks the panel's parameters, selects an office's
 * receivables, gives them our-numbers and fills the dataset the report reads. Executar drives the
 * run from top to bottom, and PegarNossoNumero is its source of numbers. The two share the number
 * counter, the set of used numbers and the flag that limits the collision warning. The used
 * numbers are locked before the selection is read and loaded before the first number is asked for.
 * Each row then goes through at most one update, followed by one record in the dataset.
 */
#include "TarvoDPGerarBoleto_U.h"
#include "report/nrwReport.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <vector>

// Registers the class with the framework under its own name, so a rename of the class also changes
// what it is registered as.
N_REGISTRAR_CLASSE(TTarvoDPGerarBoleto);

namespace {

// Columns of the selection, in its order.
enum ColunaPreImpresso {
    // These values index the row vectors, so a column added to or moved in the select must get the
    // same place here. cpTotal stays last: the entries before it run from 0 to 27, which makes it
    // 28, the number of selected columns and the size of each row.
    cpDcto, cpCliente, cpSerie, cpNumeroNS, cpEmissao, cpVcto, cpValor, cpNosso, cpBarra, cpStatus,
    cpInscr, cpRazao, cpLogCli, cpEndCli, cpNumCli, cpCplCli, cpBaiCli, cpCepCli, cpMunCli, cpUfCli,
    cpMunCob, cpUfCob, cpLogCob, cpEndCob, cpNumCob, cpCplCob, cpBaiCob, cpCepCob, cpTotal
};

// A typed whole number of the panel: none when blank; a text that is not a
// whole number stops the run naming the field, before anything is written.
std::optional<qint64> inteiroDigitado(TnDMPowerParam& dm, const char* nome, const QString& caption)
{
    // The text is trimmed first, so a field holding only spaces counts as blank. Callers decide
    // what blank means: a missing office stops the run, a missing note number simply adds no
    // condition.
    const QString t = dm.Param(QString::fromLatin1(nome)).GetAsString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The conversion also fails for a number beyond 64 bits, which is then reported like any other
    // text that is not whole.
    const qint64 v = t.toLongLong(&ok);
    if (!ok) throw EnParam(QString::fromLatin1(nome), TTarvoDPGerarBoleto::MsgNaoInteiro().arg(caption, t));
    return v;
}

// A hidden switch: a whole number, `padrao` when blank or not a number.
int chave(TnDMPowerParam& dm, const char* nome, int padrao)
{
    // Unlike a typed number, a bad value here does not stop the run. With a default of 1, "2"
    // gives 2, while "x" and blank give 1.
    bool ok = false;
    const int v = dm.Param(QString::fromLatin1(nome)).GetAsString().trimmed().toInt(&ok);
    return ok ? v : padrao;
}

// A null value becomes an empty string, so an isEmpty test on the result covers null, empty and
// all-space columns alike.
QString texto(const QVariant& v) { return v.toString().trimmed(); }

// Accepts a date, a date with time, or text. Of text only the first ten characters are read, as
// yyyy-MM-dd, so a time after them is ignored. Null or unreadable text gives an invalid QDate
// rather than an error.
QDate dataDeBoleto(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

TTarvoDPGerarBoleto::TTarvoDPGerarBoleto() = default;
TTarvoDPGerarBoleto::~TTarvoDPGerarBoleto() = default;

// Builds the dataset once for the life of the module; Executar only empties and refills it. The
// fields come from the module's resource and must be in place before CreateDataSet. Executar looks
// them up by name, so a field renamed in the resource must be renamed there too.
void TTarvoDPGerarBoleto::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_informBoleto = std::make_unique<TnClientDataSet>();
    m_informBoleto->Name = QStringLiteral("cdsInformBoleto");
    nCriarCampos(*m_informBoleto, Recurso().Fields, Recurso().Arquivo);
    m_informBoleto->LogChanges = false;
    m_informBoleto->CreateDataSet();
}

QString TTarvoDPGerarBoleto::PegarVerificaSelecao()
{
    return QStringLiteral("DATAMOVFIN_MAIORIGUAL;DATAMOVFIN_MENORIGUAL");
}

// The name is matched without regard to case, and any other name gives nullptr. The process keeps
// ownership of the dataset returned, so the caller must not delete it.
TnClientDataSet* TTarvoDPGerarBoleto::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("cdsInformBoleto"), Qt::CaseInsensitive) == 0 ? m_informBoleto.get() : nullptr;
}

// Without a report the message is dropped. That can only be the case before Executar has found
// one, since Executar stops when there is none.
void TTarvoDPGerarBoleto::msg(int nivel, const QString& texto)
{
    if (FReport) FReport->MsgMensagem(nivel, texto);
}

// Example: the counter is 0, the panel says 500 and another document holds 500. The request is
// 500, the number found is 501, both messages go out and the counter becomes 501, so the next call
// starts at 502. Later collisions in the same run are skipped silently.
qint64 TTarvoDPGerarBoleto::PegarNossoNumero(const QString& numeroDcto)
{
    const qint64 pedido = FNossoNumeroCtrl == 0 ? m_nossoNumeroPainel : FNossoNumeroCtrl + 1;
    // The request is 0 only when both counter and panel are 0. The counter is left at 0, so the
    // following calls also return 0 and no document of the run gets a number.
    if (pedido == 0) return 0;
    const qint64 n = m_usados.PrimeiroLivre(pedido, numeroDcto);
    if (n != pedido && !m_avisouColisao) {
        m_avisouColisao = true;
        msg(ntMsgAviso, MsgNossoNumeroEmUso().arg(pedido));
        msg(ntMsgInformacao, MsgProximoDisponivel().arg(n));
    }
    // The counter keeps the number given, not the one after it, because the next request adds one
    // itself.
    FNossoNumeroCtrl = n;
    return n;
}

// Nothing is committed here. The numbering lock and the updates belong to the surrounding
// transaction, so an exception thrown anywhere in this method leaves before the caller can commit
// the run.
void TTarvoDPGerarBoleto::Executar()
{
    TnDMPowerParam::Executar();
    // The report is found first because msg and the clearing of the message list below both depend
    // on it.
    FReport = TnrwReport::PegarRelatorio(Param(QStringLiteral("pRelatorioProcesso")).GetAsString());
    if (!FReport) throw EnException(MsgSemRelatorio());

    // 1. parameters: every typed number is checked before anything is
    // written.
    const std::optional<qint64> escrit = inteiroDigitado(*this, "pCodigoEscrit", QStringLiteral("Escritório"));
    const std::optional<qint64> conta = inteiroDigitado(*this, "pCodigoCaixaConta", QStringLiteral("Conta Caixa"));
    // Office and account are dereferenced from here on without another test, so these two checks
    // must stay ahead of any use.
    if (!escrit) throw EnParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("Escritório: informe o escritório."));
    if (!conta) throw EnParam(QStringLiteral("pCodigoCaixaConta"), QStringLiteral("Conta Caixa: informe a conta caixa."));
    FCodigoEscrit = QString::number(*escrit);
    FCodigoCaixaConta = QString::number(*conta);
    // Compared as text against exactly "0" and "1": blank is refused too, instead of silently
    // meaning no filter.
    const QString filtro = Param(QStringLiteral("pFiltroCliente")).GetAsString().trimmed();
    if (filtro != QStringLiteral("0") && filtro != QStringLiteral("1"))
        throw EnParam(QStringLiteral("pFiltroCliente"), MsgFiltroCliente());
    const std::optional<qint64> notaInicial = inteiroDigitado(*this, "pNotaInicial", QStringLiteral("Número Inicial Nota"));
    const std::optional<qint64> notaFinal = inteiroDigitado(*this, "pNotaFinal", QStringLiteral("Número Final Nota"));
    const std::optional<qint64> nossoInicial =
        inteiroDigitado(*this, "pNossoNumeroInicial", QStringLiteral("Nosso Número Inicial"));
    const std::optional<qint64> nossoFinal = inteiroDigitado(*this, "pNossoNumeroFinal", QStringLiteral("Nosso Número Final"));
    const std::optional<qint64> primeiro = inteiroDigitado(*this, "pNossoNumero", QStringLiteral("Primeiro Nosso Número"));
    if (primeiro && *primeiro < 0)
        throw EnParam(QStringLiteral("pNossoNumero"),
                      MsgNaoInteiro().arg(QStringLiteral("Primeiro Nosso Número"), QString::number(*primeiro)));
    // A blank first number becomes 0, the same as typing 0. It matters only while the counter is
    // still 0; a later run on this object goes on from the counter.
    m_nossoNumeroPainel = primeiro.value_or(0);
    const QString serie = Param(QStringLiteral("pSerieNS")).GetAsString().trimmed();
    const QString dctoInicial = Param(QStringLiteral("pNumeroDctoInicial")).GetAsString().trimmed();
    const QString dctoFinal = Param(QStringLiteral("pNumeroDctoFinal")).GetAsString().trimmed();
    const QString clientes = Param(QStringLiteral("pCodigoCliente")).GetAsString().trimmed();
    const int ordem = chave(*this, "pOrdem", 0);
    const int boletoGrafico = chave(*this, "pBoletoGrafico", 1);
    const int boletoPreImpresso = chave(*this, "pBoletoPreImpresso", 1);
    // Reset on each run, so that a run reports its own first collision even when an earlier run
    // already reported one.
    m_avisouColisao = false;

    FReport->MsgLimparListaMensagem();
    TnClientDataSet& bol = *m_informBoleto;
    // The index left by the previous run is removed before the refill, so records stay in the
    // order they are appended until step 8 sets a new one.
    bol.SetIndexFieldNames(QString());
    bol.Close();
    bol.CreateDataSet();

    // 2, 3. selection, read under the office's numbering lock (held to the
    // commit): whether a receivable already has its our-number is decided
    // on what another desktop's run committed before this one.
    m_usados.Bloquear(*escrit);
    QString sql = QStringLiteral(
        "select contrec.NUMERODCTOCR, contrec.CODIGOCLIENTE, contrec.SERIENS, contrec.NUMERONS, contrec.DATAEMISSAOCR, "
        "contrec.DATAVCTOCR, contrec.VALORCR, contrec.NOSSONUMERO, contrec.CODIGOBARRA, contrec.STATUSCR, "
        "clie.INSCRFEDERAL, clie.RAZAOSOCIALCLIENTE, clie.LOGRADCLIENTE, clie.ENDERECOCLIENTE, clie.NUMENDERCLIENTE, "
        "clie.COMPLENDERCLIENTE, clie.BAIRROENDERCLIENTE, clie.CEPENDERCLIENTE, municcli.NOMEMUNIC, municcli.SIGLAESTADO, "
        "municcob.NOMEMUNIC, municcob.SIGLAESTADO, cobra.LOGRADCOBRANCA, cobra.ENDERECOCOBRANCA, cobra.NUMENDERCOBRANCA, "
        "cobra.COMPLENDERCOBRANCA, cobra.BAIRROENDERCOBRANCA, cobra.CEPENDERCOBRANCA "
        "from CONTARECEBER contrec ");
    // The placeholders are positional: each value must be appended at the moment its "?" enters
    // the text, in the same order.
    QVariantList valores;
    if (filtro == QStringLiteral("1")) {
        sql += QStringLiteral("join SERVICOCONTRATO sc on sc.CODIGOESCRIT = contrec.CODIGOESCRIT "
                              "and sc.CODIGOCLIENTE = contrec.CODIGOCLIENTE and sc.CODIGOCAIXACONTA = ? "
                              "join CLIENTE clie on sc.CODIGOCLIENTE = clie.CODIGOCLIENTE ");
        // The account comes before the office in the values because the join that holds its
        // placeholder precedes the where clause.
        valores << *conta;
    } else {
        sql += QStringLiteral("join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE ");
    }
    // Municipalities joined on state and code, for the client and for the
    // collection address alike.
    sql += QStringLiteral(
        "left join MUNICIPIO municcli on clie.CODIGOMUNIC = municcli.CODIGOMUNIC and clie.SIGLAESTADO = municcli.SIGLAESTADO "
        "left join CLIENTECOBRANCA cobra on clie.CODIGOCLIENTE = cobra.CODIGOCLIENTE "
        "left join MUNICIPIO municcob on cobra.CODIGOMUNIC = municcob.CODIGOMUNIC and cobra.SIGLAESTADO = municcob.SIGLAESTADO "
        "where contrec.CODIGOESCRIT = ? ");
    valores << *escrit;
    if (!clientes.isEmpty()) {
        // The typed client list becomes a condition with its own placeholders, so its values are
        // appended as a group right behind the text.
        const TnCondicao c = FilterInterval(QStringLiteral("contrec.CODIGOCLIENTE"), clientes);
        sql += QStringLiteral("and ") + c.Sql + u' ';
        valores << c.Valores;
    }
    // Text and value are added together or not at all, which keeps placeholders and values in step
    // whichever filters are filled in.
    auto condicao = [&](bool tem, const char* texto, const QVariant& valor) {
        if (!tem) return;
        sql += QString::fromLatin1(texto);
        valores << valor;
    };
    condicao(!serie.isEmpty(), "and contrec.SERIENS = ? ", serie);
    condicao(notaInicial.has_value(), "and contrec.NUMERONS >= ? ", notaInicial.value_or(0));
    condicao(notaFinal.has_value(), "and contrec.NUMERONS <= ? ", notaFinal.value_or(0));
    condicao(!dctoInicial.isEmpty(), "and contrec.NUMERODCTOCR >= ? ", dctoInicial);
    condicao(!dctoFinal.isEmpty(), "and contrec.NUMERODCTOCR <= ? ", dctoFinal);
    // A receivable without an our-number passes both limits; otherwise a range typed here would
    // shut out the documents still waiting for a number.
    condicao(nossoInicial.has_value(), "and (contrec.NOSSONUMERO >= ? or contrec.NOSSONUMERO is null) ", nossoInicial.value_or(0));
    condicao(nossoFinal.has_value(), "and (contrec.NOSSONUMERO <= ? or contrec.NOSSONUMERO is null) ", nossoFinal.value_or(0));
    // This order also decides who gets which number, since rows are numbered as they are read.
    // With order 3 the earliest due date takes the lowest new number. The document number breaks
    // ties, so equal dates do not fall in arbitrary order.
    switch (ordem) {
    case 1: sql += QStringLiteral("order by contrec.CODIGOCLIENTE, contrec.NUMERODCTOCR"); break;
    case 2: sql += QStringLiteral("order by contrec.DATAEMISSAOCR, contrec.NUMERODCTOCR"); break;
    case 3: sql += QStringLiteral("order by contrec.DATAVCTOCR, contrec.NUMERODCTOCR"); break;
    case 4: sql += QStringLiteral("order by contrec.SERIENS, contrec.NUMERONS, contrec.NUMERODCTOCR"); break;
    default: sql += QStringLiteral("order by contrec.NUMERODCTOCR"); break;
    }
    std::vector<QVector<QVariant>> linhas;
    {
        QSqlQuery sel = nDMConexao().Executar(sql, valores);
        // Read ahead: the updates below run on the same connection.
        while (sel.next()) {
            QVector<QVariant> l(cpTotal);
            for (int i = 0; i < cpTotal; ++i) l[i] = sel.value(i);
            linhas.push_back(std::move(l));
        }
    }

    // 4, 5. account and layout check
    {
        QSqlQuery qc = nDMConexao().Executar(QStringLiteral(
            "select BC.CODIGOBANCO from CAIXACONTA CC join BANCO BC on BC.CODIGOBANCO = CC.CODIGOBANCO "
            "where CC.CODIGOCAIXACONTA = ?"), {*conta});
        // An account that is not found, or has no bank, leaves the code empty.
        const QString banco = qc.next() ? texto(qc.value(0)) : QString();
        const QString validar = Param(QStringLiteral("pBancoValidar")).GetAsString().trimmed();
        // The semicolons around both sides make the match cover whole codes: in the list "1;33",
        // bank 3 is not found, because ";1;33;" does not contain ";3;". A mismatch only warns and
        // the run goes on.
        if (!(u';' + validar + u';').contains(u';' + banco + u';')) msg(ntMsgAviso, MsgContaLeiaute());
    }
    // 6.
    if (linhas.empty()) return;

    // 7. our-numbers, updates and records
    m_usados.Carregar(*escrit, *conta, FNossoNumeroCtrl == 0 ? m_nossoNumeroPainel : FNossoNumeroCtrl + 1);
    // Both statements are prepared once and run again for each row with new values. The positions
    // used by bindValue below follow the order of the "?" marks, and the second statement has no
    // barcode, so its positions differ.
    QSqlQuery updBarra(nDMConexao().Database());
    updBarra.prepare(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOBARRA = ?, CODIGOCAIXACONTA = ?, "
                                    "EMISSOESBOLETO = EMISSOESBOLETO + 1 "
                                    "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    QSqlQuery updNosso(nDMConexao().Database());
    updNosso.prepare(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOCAIXACONTA = ?, "
                                    "EMISSOESBOLETO = EMISSOESBOLETO + 1 "
                                    "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    auto executar = [](QSqlQuery& q) {
        // A failed update stops the whole run, with the database's text and the statement in the
        // error.
        if (!q.exec()) throw EnDatabaseError(q.lastError().text() + QStringLiteral("\n") + q.lastQuery());
    };
    nDMConexao().RegistrarTabelaAlterada(QStringLiteral("CONTARECEBER"), this);

    auto campo = [&](const char* nome) { return bol.FieldByName(QString::fromLatin1(nome)); };
    // The fields are looked up once, ahead of the loop, instead of by name for each record.
    TnField *fDataDoc = campo("DataDocumento"), *fNumDcto = campo("NumeroDcto"), *fVcto = campo("DataVencimento"),
            *fValor = campo("ValorDocumento"), *fSacado = campo("Sacado"), *fInscr = campo("InscrFederalSacado"),
            *fLog = campo("LogradSacado"), *fEnd = campo("EnderSacado"), *fNum = campo("NumEnderSacado"),
            *fCpl = campo("ComplEnderSacado"), *fBai = campo("BairroEnderSacado"), *fCep = campo("CepEnderSacado"),
            *fUf = campo("EstadoSacado"), *fMun = campo("NomeMunicSacado"), *fSerie = campo("SerieNS"),
            *fNumNS = campo("NumeroNS");
    bool deuZero = false;
    for (const QVector<QVariant>& r : linhas) {
        const QString dcto = r[cpDcto].toString();
        const QVariant nossoGravado = r[cpNosso];
        // Null and 0 are treated alike from here on: both mean the receivable has no number to
        // release and is open to numbering under switch value 2.
        const qint64 nossoAtual = nossoGravado.isNull() ? 0 : nossoGravado.toLongLong();
        const bool recebida = r[cpStatus].toInt() == 3;
        // 7.1, 7.2 (a fully received receivable is listed, never changed)
        if (!recebida) {
            // The old number is released before a new one is asked for, so it no longer counts as
            // taken. Zero is never released, as it was never held.
            auto renumerar = [&]() {
                if (nossoAtual != 0) m_usados.Liberar(nossoAtual, dcto);
                const qint64 n = PegarNossoNumero(dcto);
                if (n == 0) deuZero = true;
                return n;
            };
            const QString S = texto(r[cpBarra]);
            qint64 N = nossoAtual;
            if (!S.isEmpty()) {
                // For a receivable that has a barcode, switch value 1 clears it and keeps the
                // number, 2 clears it and gives a new number, and any other value keeps both. In
                // each case the account is written and the issue count goes up by one.
                const bool limpar = boletoGrafico == 1 || boletoGrafico == 2;
                if (boletoGrafico == 2) N = renumerar();
                updBarra.bindValue(0, N);
                updBarra.bindValue(1, limpar ? QVariant(QStringLiteral("")) : r[cpBarra]);
                updBarra.bindValue(2, *conta);
                updBarra.bindValue(3, *escrit);
                updBarra.bindValue(4, dcto);
                executar(updBarra);
                // Marked as held once the update has succeeded, so the next rows of this run
                // cannot receive it.
                if (N != 0) m_usados.Ocupar(N, dcto);
            } else if (boletoPreImpresso == 1 || (boletoPreImpresso == 2 && nossoAtual == 0)) {
                N = renumerar();
                updNosso.bindValue(0, N);
                updNosso.bindValue(1, *conta);
                updNosso.bindValue(2, *escrit);
                updNosso.bindValue(3, dcto);
                executar(updNosso);
                if (N != 0) m_usados.Ocupar(N, dcto);
            }
        }
        // 7.3 the record
        bol.Append();
        // The record is filled for each selected row, whether or not it was updated above.
        fDataDoc->SetAsDate(dataDeBoleto(r[cpEmissao]));
        fNumDcto->SetAsString(dcto);
        fVcto->SetAsDate(dataDeBoleto(r[cpVcto]));
        fValor->SetAsDecimal(Decimal::fromVariant(r[cpValor], 2, QStringLiteral("VALORCR")));
        fSacado->SetAsString(texto(r[cpRazao]));
        fInscr->SetAsString(texto(r[cpInscr]));
        // The street of the collection address decides for the whole block: when it is filled,
        // every address field comes from there, even the blank ones, so the two addresses are
        // never mixed.
        if (!texto(r[cpEndCob]).isEmpty()) {
            fLog->SetAsString(texto(r[cpLogCob]));
            fEnd->SetAsString(texto(r[cpEndCob]));
            const QString num = texto(r[cpNumCob]);
            bool ok = false;
            const qint64 n = num.toLongLong(&ok);
            // "SN" stands in for a blank number or one equal to zero: "0" and "000" both give it,
            // while "0A" is not a number and is printed as it stands.
            fNum->SetAsString(num.isEmpty() || (ok && n == 0) ? QStringLiteral("SN") : num);
            fCpl->SetAsString(texto(r[cpCplCob]));
            fBai->SetAsString(texto(r[cpBaiCob]));
            fCep->SetAsString(texto(r[cpCepCob]));
            fUf->SetAsString(texto(r[cpUfCob]));
            fMun->SetAsString(texto(r[cpMunCob]));
        } else {
            fLog->SetAsString(texto(r[cpLogCli]));
            fEnd->SetAsString(texto(r[cpEndCli]));
            const QString num = texto(r[cpNumCli]);
            fNum->SetAsString(num.isEmpty() ? QStringLiteral("SN") : num);
            fCpl->SetAsString(texto(r[cpCplCli]));
            fBai->SetAsString(texto(r[cpBaiCli]));
            fCep->SetAsString(texto(r[cpCepCli]));
            fUf->SetAsString(texto(r[cpUfCli]));
            fMun->SetAsString(texto(r[cpMunCli]));
        }
        fSerie->SetAsString(texto(r[cpSerie]));
        // A null note number leaves the field unset, where converting it would have stored 0.
        if (!r[cpNumeroNS].isNull()) fNumNS->SetAsInteger(r[cpNumeroNS].toInt());
        bol.Post();
    }
    // One warning for the run, however many documents were left without a number.
    if (deuZero) msg(ntMsgAviso, MsgSemNossoNumero());

    // 8. order
    switch (ordem) {
    // Sorting waits until the records are in and does not affect the numbers already given. Order
    // 1 was numbered by client code but is listed by payer name, so the new numbers need not rise
    // down the list.
    case 1: bol.SetIndexFieldNames(QStringLiteral("SACADO")); break;
    case 2: bol.SetIndexFieldNames(QStringLiteral("DATADOCUMENTO;SACADO")); break;
    case 3: bol.SetIndexFieldNames(QStringLiteral("DATAVENCIMENTO;SACADO")); break;
    case 4: bol.SetIndexFieldNames(QStringLiteral("SERIENS;NUMERONS")); break;
    // The other orders need no index: the records already stand by document number, as the select
    // returned them.
    default: break;
    }
    // Leaves the dataset on its first record in the final order, ready to be read from the top.
    bol.First();
}
