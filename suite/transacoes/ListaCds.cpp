/*
 * Holds the transaction screens' shared datasets in one lazily created object and reads them again
 * when their tables change. Each loader passes its query to carregar, which replaces the dataset
 * and registers it under a table name. Two paths lead to recarregar, which refreshes by that name:
 * the connection's table-change notice and a subject's Notify, through Atualizar. The open titles
 * need more steps after a load, because their column positions, presentation and sort order belong
 * to the dataset just created. Code that uses a dataset must call its loader first, since the
 * members start null.
 */
#include "ListaCds.h"
#include "FuncoesTransacao.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include <memory>

// One cache: its dataset and the table whose changes refresh it.
struct TListaCds::TCache {
    // Address of the TListaCds member, not of the dataset. A reload puts another dataset in the
    // member, and the entry still reaches the current one. carregar also recognises a known cache
    // by this address.
    TnClientDataSet** Cds = nullptr;
    // The only name recarregar compares, so every refresh request must be expressed as this table,
    // even when another table changed.
    QString Tabela;
    QStringList Outras;   // further tables whose changes refresh it
};

namespace {
// The holder is built on the first call and stays null until GetInstance fills it, which lets
// ExisteObjeto ask without creating anything.
std::unique_ptr<TListaCds>& instanciaListaCds()
{
    static std::unique_ptr<TListaCds> l;
    return l;
}

// Takes three values: office, person, person. A person of 0 makes the first test true and so lifts
// the person filter. The constant columns such as SELECIONAR and HASHCODE give each row a place
// for marking data that the table does not store.
const char* const kSqlTitulosPagar =
    "select P.CODIGOESCRIT, CAST(P.CODIGOPAGARCAB AS VARCHAR(20)) as CODIGOCABECALHO, "
    "CAST(P.CODIGOPAGAR AS VARCHAR(20)) as CODIGOTITULO, P.CODIGOPESSOAFIN, PF.NOME, P.SITUACAOPAG as SITUACAO, "
    "P.DOCUMENTOPAG as DOCUMENTO, P.DATALANCAMENTOPAG as LCTO, P.DATAVENCIMENTOPAG as VENCTO, P.VALORPAG as VALOR, "
    "P.SALDOPAG as SALDO, P.HISTORICOPAG as HISTORICO, P.CODIGOCONTA, C.DESCRCONTA, C.CODIGOMOEDA, 0 as SELECIONAR, "
    "0 as HASHCODE, P.NOMINALPAG as NOMINAL, P.JUROPAG as JURO, P.DESCONTOPAG as DESCONTO, P.MULTAPAG as MULTA, "
    "P.TARIFAPAG as TARIFA, 2 as ORIGEM, 1 as NAODB, 0 as CONTACALC, CAB.DESCRTIPODOCCAB as DESCRDOCTO, "
    "CAB.HISTORICOCAIXACAB as OBSERVDOCUMENTO, CAB.PARCELASCAB as QUATPARCELA "
    "from DOVRACONTAPAGAR P join DOVRACONTAPAGARCAB CAB on CAB.CODIGOESCRIT = P.CODIGOESCRIT "
    "and CAB.CODIGOPAGARCAB = P.CODIGOPAGARCAB left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN "
    "left join DOVRACONTA C on C.CODIGOCONTA = P.CODIGOCONTA "
    "where P.CODIGOESCRIT = ? and P.SITUACAOPAG in (1, 2) and (? = 0 or P.CODIGOPESSOAFIN = ?)";

// In edition 0 this is the second half of a union with kSqlTitulosFaturamento, so both must keep
// the same columns in the same order with compatible types. That is why the codes are cast to
// VARCHAR(20): a billing title is identified by its document. A column added here must be added
// there too.
const char* const kSqlTitulosReceber =
    "select R.CODIGOESCRIT, CAST(R.CODIGORECEBERCAB AS VARCHAR(20)) as CODIGOCABECALHO, "
    "CAST(R.CODIGORECEBER AS VARCHAR(20)) as CODIGOTITULO, R.CODIGOPESSOAFIN, PF.NOME, R.SITUACAOREC as SITUACAO, "
    "R.DOCUMENTOREC as DOCUMENTO, R.DATALANCAMENTOREC as LCTO, R.DATAVENCIMENTOREC as VENCTO, R.VALORREC as VALOR, "
    "R.SALDOREC as SALDO, R.HISTORICOREC as HISTORICO, R.CODIGOCONTA, C.DESCRCONTA, C.CODIGOMOEDA, 0 as SELECIONAR, "
    "0 as HASHCODE, R.NOMINALREC as NOMINAL, R.JUROREC as JURO, R.DESCONTOREC as DESCONTO, R.MULTAREC as MULTA, "
    "R.TARIFAREC as TARIFA, 2 as ORIGEM, 1 as NAODB, 0 as CONTACALC, CAB.DESCRTIPODOCCAB as DESCRDOCTO, "
    "CAB.HISTORICOCAIXACAB as OBSERVDOCUMENTO, CAB.PARCELASCAB as QUATPARCELA "
    "from DOVRACONTARECEBER R join DOVRACONTARECEBERCAB CAB on CAB.CODIGOESCRIT = R.CODIGOESCRIT "
    "and CAB.CODIGORECEBERCAB = R.CODIGORECEBERCAB left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = R.CODIGOPESSOAFIN "
    "left join DOVRACONTA C on C.CODIGOCONTA = R.CODIGOCONTA "
    "where R.CODIGOESCRIT = ? and R.SITUACAOREC in (1, 2) and (? = 0 or R.CODIGOPESSOAFIN = ?)";

// Billing receivables: the open balance is the value less what the receipts
// took (value plus discount).
const char* const kSqlTitulosFaturamento =
    "select F.CODIGOESCRIT, CAST('' AS VARCHAR(20)) as CODIGOCABECALHO, CAST(F.NUMERODCTOCR AS VARCHAR(20)) as CODIGOTITULO, "
    "F.CODIGOCLIENTE as CODIGOPESSOAFIN, CL.RAZAOSOCIALCLIENTE as NOME, F.STATUSCR as SITUACAO, "
    "F.NUMERODCTOCR as DOCUMENTO, F.DATAEMISSAOCR as LCTO, F.DATAVCTOCR as VENCTO, F.VALORCR as VALOR, "
    "ROUND(F.VALORCR - coalesce((select sum(RB.VALORRCTOCR + RB.DESCONTORCTOCR) from CONTARECEBIDA RB "
    "where RB.CODIGOESCRIT = F.CODIGOESCRIT and RB.NUMERODCTOCR = F.NUMERODCTOCR), 0), 2) as SALDO, "
    "CAST(F.OBSERVCR AS VARCHAR(645)) as HISTORICO, F.CODIGOCAIXAPLANO as CODIGOCONTA, C.DESCRCONTA, C.CODIGOMOEDA, "
    "0 as SELECIONAR, 0 as HASHCODE, F.VALORCR as NOMINAL, CAST(0 AS NUMERIC(18,2)) as JURO, "
    "CAST(0 AS NUMERIC(18,2)) as DESCONTO, CAST(0 AS NUMERIC(18,2)) as MULTA, CAST(0 AS NUMERIC(18,2)) as TARIFA, "
    "1 as ORIGEM, 1 as NAODB, 0 as CONTACALC, CAST(NULL AS VARCHAR(100)) as DESCRDOCTO, "
    "CAST(NULL AS VARCHAR(300)) as OBSERVDOCUMENTO, CAST(1 AS SMALLINT) as QUATPARCELA "
    "from CONTARECEBER F left join CLIENTE CL on CL.CODIGOCLIENTE = F.CODIGOCLIENTE "
    "left join DOVRACONTA C on C.CODIGOCONTA = F.CODIGOCAIXAPLANO "
    "where F.CODIGOESCRIT = ? and F.STATUSCR in (1, 2) and (? = 0 or F.CODIGOCLIENTE = ?)";

// How the titles list shows each column: caption, list of names or mask; the
// columns that only hold the marking's bookkeeping are not shown.
struct TApresentacaoTitulo {
    // Looked up by name in the loaded dataset; a column the dataset lacks is skipped.
    const char* coluna;
    const char* caption;   // null: not shown
    const char* lista;     // "Aberto=1;Parcial=2"
    // Becomes the field's DisplayFormat. A mask that begins with "dd" also marks the column as a
    // date, which apresentarTitulos uses to convert dates that arrive as text.
    const char* mascara;
};
// A query column without a row here keeps the field's default caption and visibility, so a new
// bookkeeping column needs a row with a null caption to stay hidden. The order of the rows has no
// effect on the list.
const TApresentacaoTitulo kApresentacaoTitulos[] = {
    {"SELECIONAR", "Selecionado", "Sim=1;Não=0", nullptr},
    {"CODIGOESCRIT", nullptr, nullptr, nullptr},
    {"CODIGOCABECALHO", "Lançamento", nullptr, nullptr},
    {"CODIGOTITULO", "Título", nullptr, nullptr},
    {"CODIGOPESSOAFIN", "Cliente/Fornecedor", nullptr, nullptr},
    {"NOME", "Nome", nullptr, nullptr},
    {"SITUACAO", "Situação", "Aberto=1;Parcial=2", nullptr},
    {"DOCUMENTO", "Documento", nullptr, nullptr},
    {"LCTO", "Data Lançamento", nullptr, "dd/MM/yyyy"},
    {"VENCTO", "Vencimento", nullptr, "dd/MM/yyyy"},
    {"VALOR", "Valor", nullptr, "#,##0.00"},
    {"SALDO", "Saldo", nullptr, "#,##0.00"},
    {"NOMINAL", "Nominal", nullptr, "#,##0.00"},
    {"JURO", "Juros", nullptr, "#,##0.00"},
    {"MULTA", "Multa", nullptr, "#,##0.00"},
    {"DESCONTO", "Desconto", nullptr, "#,##0.00"},
    {"TARIFA", "Tarifa", nullptr, "#,##0.00"},
    {"HISTORICO", "Histórico", nullptr, nullptr},
    {"CODIGOCONTA", "Conta", nullptr, nullptr},
    {"DESCRCONTA", "Descrição Conta", nullptr, nullptr},
    {"CODIGOMOEDA", "Moeda", nullptr, nullptr},
    {"DESCRDOCTO", "Descrição Documento", nullptr, nullptr},
    {"OBSERVDOCUMENTO", "Observação Documento", nullptr, nullptr},
    {"QUATPARCELA", "Parcelas", nullptr, nullptr},
    {"NOSSONUMERO", "Nosso Número", nullptr, nullptr},
    {"HASHCODE", nullptr, nullptr, nullptr},
    {"ORIGEM", nullptr, nullptr, nullptr},
    {"NAODB", nullptr, nullptr, nullptr},
    {"CONTACALC", nullptr, nullptr, nullptr},
};

// Works on the field objects of one dataset, so it has to run again after each load of the titles.
void apresentarTitulos(TnClientDataSet& cds)
{
    for (const TApresentacaoTitulo& a : kApresentacaoTitulos) {
        TnField* f = cds.FindField(QString::fromLatin1(a.coluna));
        if (!f) continue;
        f->Visible = a.caption != nullptr;
        if (!a.caption) continue;
        f->DisplayLabel = QString::fromUtf8(a.caption);
        // Splits the list into one name=value entry per item: "Aberto=1;Parcial=2" gives
        // "Aberto=1" and "Parcial=2".
        if (a.lista) f->Definicao.NomesValores = QString::fromUtf8(a.lista).split(u';');
        if (a.mascara) f->DisplayFormat = QString::fromLatin1(a.mascara);
        // A date an engine hands back as text ("2024-04-05") shows as a date.
        if (a.mascara && QByteArray(a.mascara).startsWith("dd") && f->DataType() != TnFieldType::Date
            && f->DataType() != TnFieldType::DateTime)
            f->OnGetText = [](const QVariant& v) {
                // Only the first ten characters are parsed, so a time after the date does no harm:
                // "2024-04-05 00:00:00" shows as 05/04/2024. Text that is no ISO date is shown
                // unchanged, and a null value gives empty text.
                const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
                return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
            };
    }
}
} // namespace

// ---------------------------------------------------------------- subjects

void TnSujeitoObservado::Attach(TListaCds* observador)
{
    // Null and repeated observers are ignored, so one Notify does not reload the same cache twice.
    if (observador && !m_observadores.contains(observador)) m_observadores << observador;
}

void TnSujeitoObservado::Detach(TListaCds* observador) { m_observadores.removeAll(observador); }

void TnSujeitoObservado::Notify()
{
    // The stored pointer is compared with the living instance before it is used, because the cache
    // may have been destroyed since it was attached. ExisteObjeto comes first, as GetInstance
    // alone would create a new cache.
    for (TListaCds* o : m_observadores)
        if (TListaCds::ExisteObjeto() && o == &TListaCds::GetInstance()) o->Atualizar(*this);
}

// ------------------------------------------------------------------- cache

TListaCds::TListaCds()
{
    // Translates the changed tables into the names the caches are registered under. A commit in
    // CONTARECEBIDA, for example, adds DOVRACONTAPAGAR, the name of the titles cache. The same
    // name may be added twice; recarregar still refreshes that cache once.
    m_assinatura = nDMConexao().AssinarTabelasAlteradas([this](const TnTabelasAlteradas& t) {
        QStringList tabelas;
        for (const TCache* c : m_caches) {
            if (t.Contem(c->Tabela)) tabelas << c->Tabela;
            for (const QString& o : c->Outras)
                if (t.Contem(o)) tabelas << c->Tabela;
        }
        if (!tabelas.isEmpty()) recarregar(tabelas);
    });
}

TListaCds::~TListaCds()
{
    // The subscription ends before the caches go, because its callback captures this object and
    // walks m_caches.
    if (m_assinatura >= 0) nDMConexao().CancelarAssinatura(m_assinatura);
    Clear();
    qDeleteAll(m_caches);
}

TListaCds& TListaCds::GetInstance()
{
    // The first call also subscribes to the table changes, through the constructor. The reference
    // is valid only until Destruir; a later call builds a new, empty cache.
    auto& l = instanciaListaCds();
    if (!l) l = std::make_unique<TListaCds>();
    return *l;
}

bool TListaCds::ExisteObjeto() { return instanciaListaCds() != nullptr; }

void AnunciarContaRecPag(std::unique_ptr<TnSujeitoContaRecPag>& sujeito, int tipo, int codigoEscrit)
{
    if (!sujeito) {
        sujeito = std::make_unique<TnSujeitoContaRecPag>();
        sujeito->Tipo = tipo;
    }
    // ExisteObjeto is tested first so that announcing a save does not create a cache; with none,
    // nothing is attached here and Notify reloads nothing.
    if (TListaCds::ExisteObjeto() && !sujeito->TemObservador()) {
        sujeito->CodigoEscrit = codigoEscrit;
        sujeito->Attach(&TListaCds::GetInstance());
    }
    sujeito->Notify();
}
void TListaCds::Destruir() { instanciaListaCds().reset(); }

void TListaCds::Clear()
{
    // The datasets are destroyed through the entries, so this must come before the entries are
    // deleted. The screen's own datasets are not registered in m_caches and are therefore not
    // reached.
    for (TCache* c : m_caches)
        if (*c->Cds) nDMSQLDataSet().DestruirSQL(*c->Cds);
    qDeleteAll(m_caches);
    m_caches.clear();
    indicesTitulos();
    // These positions belong to the configuration dataset just closed; CarregarCfgEscritorio sets
    // them again.
    CfgEscritServicoTrocoCred = CfgEscritContaTrocoCred = CfgEscritCodigoHistCred = CfgEscritComplHistCred = -1;
}

// `cds` must be a member of this object passed by reference: its address is kept in m_caches and
// has to outlive the call.
TnClientDataSet*& TListaCds::carregar(TnClientDataSet*& cds, const QString& tabela, const QString& sql,
                                      const QVariantList& valores)
{
    if (cds) nDMSQLDataSet().DestruirSQL(cds);
    cds = nDMSQLDataSet().ExecutarSQL(sql, valores);
    bool conhecido = false;
    for (const TCache* c : m_caches)
        if (c->Cds == &cds) conhecido = true;
    // A member is registered on its first load only. Later loads reuse the entry with its first
    // table name, so a loader must pass the same name each time.
    if (!conhecido) {
        auto* c = new TCache;
        c->Cds = &cds;
        c->Tabela = tabela;
        // The titles may come from payables, receivables or billing, depending on the operation,
        // yet they have a single entry. The further tables cover the receipt side, including the
        // receipts that lower a billing balance.
        if (&cds == &CdsTitulos)
            c->Outras = {QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("CONTARECEBER"), QStringLiteral("CONTARECEBIDA")};
        m_caches << c;
    }
    return cds;
}

void TListaCds::recarregar(const QStringList& tabelas)
{
    // Runs the refresh only for caches that are loaded; a registered cache whose dataset is closed
    // stays closed.
    for (TCache* c : m_caches)
        if (tabelas.contains(c->Tabela) && *c->Cds) nDMSQLDataSet().RefreshSQL(*c->Cds);
}

// Only the subject's table names count here, not its Tipo or CodigoEscrit. TnSujeitoContaRecPag
// reaches the titles through DOVRACONTAPAGAR, even when receivables are loaded.
void TListaCds::Atualizar(const TnSujeitoObservado& sujeito) { recarregar(sujeito.Tabelas()); }

void TListaCds::CarregarDovraConta()
{
    // No office filter: accounts of every office are read, and CODIGOESCRITORIO is included so
    // that users of the cache can tell them apart.
    carregar(CdsDovraConta, QStringLiteral("DOVRACONTA"),
             QStringLiteral("select CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO, MODALIDADECONTA, CODIGOMOEDA, "
                            "CODIGOPESSOACONTA, CODIGOCONTABANC, CODIGOESCRITORIO from DOVRACONTA order by CODIGOCONTA"),
             {});
}

void TListaCds::CarregarDovraCotacao()
{
    carregar(CdsDovraCotacao, QStringLiteral("DOVRACOTACAO"),
             QStringLiteral("select CODIGOMOEDA, DATACOTACAO, VALORCOTACAO from DOVRACOTACAO order by CODIGOMOEDA, DATACOTACAO"), {});
}

void TListaCds::CarregarContaBanc(int codigoEscrit)
{
    // Keeps only bank accounts named by a chart account of this office or by one without an
    // office. The "exists" test gives one row per bank account even when several chart accounts
    // name it.
    carregar(CdsContaBanc, QStringLiteral("PESSOACONTABANC"),
             QStringLiteral("select B.CODIGOPESSOAFIN, B.CODIGOCONTABANC, B.CODIGOAGENCIABANC, B.NRCONTABANC, B.DGCONTABANC "
                            "from PESSOACONTABANC B where exists (select 1 from DOVRACONTA C where C.CODIGOPESSOACONTA = B.CODIGOPESSOAFIN "
                            "and C.CODIGOCONTABANC = B.CODIGOCONTABANC and (C.CODIGOESCRITORIO is null or C.CODIGOESCRITORIO = ?)) "
                            "order by B.CODIGOCONTABANC"),
             {codigoEscrit});
}

void TListaCds::CarregarCfgFinanceiro(int codigoEscrit)
{
    carregar(CdsCfgFinanceiro, QStringLiteral("DOVRACFGFINANCEIRO"),
             QStringLiteral("select * from DOVRACFGFINANCEIRO where CODIGOESCRIT = ?"), {codigoEscrit});
}

void TListaCds::CarregarCfgEscritorio(int codigoEscrit)
{
    // The left join keeps the office's row when no change service is configured; CONTATROCOCRED is
    // then null.
    carregar(CdsCfgEscritorio, QStringLiteral("CFGESCRITORIO"),
             QStringLiteral("select F.CODIGOESCRIT, F.INTEGRARRCTOCAIXA, F.CODIGOHISTCRED, F.COMPLHISTCRED, F.CODIGOHISTCONTCRED, "
                            "F.CODIGOCAIXAPLANORCTOMULTA, F.CODIGOCAIXAPLANORCTOJURO, F.CODIGOCAIXAPLANORCTODCTO, "
                            "F.CODIGOCAIXAPLANORCTOTARIFA, F.CODIGOSERVICOESCRITTROCO, SE.CODIGOCAIXAPLANO as CONTATROCOCRED, "
                            "F.CONTABILIZA from CFGESCRITORIO F "
                            "left join SERVICOESCRIT SE on SE.CODIGOSERVICOESCRIT = F.CODIGOSERVICOESCRITTROCO "
                            "where F.CODIGOESCRIT = ?"),
             {codigoEscrit});
    // The positions are looked up by column name, so the alias CONTATROCOCRED in the query and the
    // name used here must change together.
    CfgEscritServicoTrocoCred = CdsCfgEscritorio->FieldIndex(QStringLiteral("CODIGOSERVICOESCRITTROCO"));
    CfgEscritContaTrocoCred = CdsCfgEscritorio->FieldIndex(QStringLiteral("CONTATROCOCRED"));
    CfgEscritCodigoHistCred = CdsCfgEscritorio->FieldIndex(QStringLiteral("CODIGOHISTCRED"));
    CfgEscritComplHistCred = CdsCfgEscritorio->FieldIndex(QStringLiteral("COMPLHISTCRED"));
}

void TListaCds::CarregarDovraContaCusto()
{
    carregar(CdsDovraContaCusto, QStringLiteral("DOVRACONTACUSTO"),
             QStringLiteral("select CODIGOCONTA, CODIGOCENTROCUSTO, PERCENTUALCC from DOVRACONTACUSTO order by CODIGOCONTA"), {});
}

void TListaCds::CarregarDovraCentroCusto()
{
    carregar(CdsDovraCentroCusto, QStringLiteral("DOVRACENTROCUSTO"),
             QStringLiteral("select CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO from DOVRACENTROCUSTO "
                            "order by CODIGOCENTROCUSTO"),
             {});
}

void TListaCds::CarregarDovraContaRateioRest()
{
    carregar(CdsDovraContaRateioRest, QStringLiteral("DOVRACONTARATEIORESTR"),
             QStringLiteral("select CODIGOCONTA, CODIGOCENTROCUSTO from DOVRACONTARATEIORESTR order by CODIGOCONTA"), {});
}

void TListaCds::CarregarDovraContaRateioAut()
{
    carregar(CdsDovraContaRateioAut, QStringLiteral("DOVRACONTARATEIOAUTOR"),
             QStringLiteral("select CODIGOCONTA from DOVRACONTARATEIOAUTOR order by CODIGOCONTA"), {});
}

void TListaCds::CarregarCheque(int codigoEscrit)
{
    carregar(CdsCheque, QStringLiteral("DOVRACHEQUE"),
             QStringLiteral("select CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, CODIGOCONTABANC, NUMEROCHEQUE, "
                            "DATAEMISSAO, NOMINAL, VALOR, SITUACAO, TIPOCHEQUE, NRCONTABANC, DGCONTABANC, DATAPREVISAO, STATUSCHEQUE "
                            "from DOVRACHEQUE where CODIGOESCRIT = ? order by CODIGOCHEQUE"),
             {codigoEscrit});
}

void TListaCds::CarregarDovraContaRecPag(int finalidade, int codigoEscrit, int codigoPessoaFin)
{
    // Movements (3) and unknown types have no titles, so a list left from an earlier operation is
    // closed.
    if (finalidade != 1 && finalidade != 2) {
        FecharTitulos();
        return;
    }
    // One value per placeholder, in order: office, then the person twice.
    const QVariantList filtro{codigoEscrit, codigoPessoaFin, codigoPessoaFin};
    if (finalidade == 2) {
        carregar(CdsTitulos, QStringLiteral("DOVRACONTAPAGAR"), QString::fromLatin1(kSqlTitulosPagar), filtro);
    } else if (PegarProduto() == 0) {
        // Each half of the union has its own three placeholders, so the values are passed twice:
        // office 5 with any person gives 5, 0, 0, 5, 0, 0. The table name is the same in all three
        // branches because the titles share one cache entry.
        carregar(CdsTitulos, QStringLiteral("DOVRACONTAPAGAR"),
                 QString::fromLatin1(kSqlTitulosFaturamento) + QStringLiteral(" union all ") +
                     QString::fromLatin1(kSqlTitulosReceber),
                 filtro + filtro);
    } else {
        carregar(CdsTitulos, QStringLiteral("DOVRACONTAPAGAR"), QString::fromLatin1(kSqlTitulosReceber), filtro);
    }
    // Positions and presentation must follow the load, since both read the fields of the new
    // dataset.
    indicesTitulos();
    apresentarTitulos(*CdsTitulos);
    // The queries have no order of their own. Their rows all carry NAODB 1, so among them this
    // index sorts by due date.
    CdsTitulos->SetIndexFieldNames(QStringLiteral("NAODB;VENCTO"));
}

void TListaCds::FecharTitulos()
{
    // The entry in m_caches remains, so the next load finds the member already registered.
    if (CdsTitulos) nDMSQLDataSet().DestruirSQL(CdsTitulos);
    indicesTitulos();
}

void TListaCds::indicesTitulos()
{
    // Gives -1 for every position when no titles are open. Call this after each opening or closing
    // of CdsTitulos, or the Tit... positions describe a dataset that is gone.
    auto i = [this](const char* nome) { return CdsTitulos ? CdsTitulos->FieldIndex(QString::fromLatin1(nome)) : -1; };
    TitCodigoEscrit = i("CODIGOESCRIT");
    TitCodigoCabecalho = i("CODIGOCABECALHO");
    TitCodigoTitulo = i("CODIGOTITULO");
    TitCODIGOPESSOAFIN = i("CODIGOPESSOAFIN");
    TitNome = i("NOME");
    TitSituacao = i("SITUACAO");
    TitDocumento = i("DOCUMENTO");
    TitLcto = i("LCTO");
    TitVencto = i("VENCTO");
    TitValor = i("VALOR");
    TitSaldo = i("SALDO");
    TitHistorico = i("HISTORICO");
    TitCodigoConta = i("CODIGOCONTA");
    TitDescrConta = i("DESCRCONTA");
    TitCodigoMoeda = i("CODIGOMOEDA");
    TitSelecionar = i("SELECIONAR");
    TitHashCode = i("HASHCODE");
    TitNominal = i("NOMINAL");
    TitJuro = i("JURO");
    TitDesconto = i("DESCONTO");
    TitMulta = i("MULTA");
    TitTarifa = i("TARIFA");
    TitOrigem = i("ORIGEM");
    TitNaoDB = i("NAODB");
    TitContaCalc = i("CONTACALC");
    TitDescrDocto = i("DESCRDOCTO");
    TitObservDocumento = i("OBSERVDOCUMENTO");
    TitQuatParcela = i("QUATPARCELA");
}

bool TListaCds::TemRateioCentroCusto(int codigoEscrit, const QDate& data)
{
    // An empty cache does not tell which office it was read for, so it is read again. An office
    // without a configuration row thus costs one query per call.
    if (!CdsCfgFinanceiro || CdsCfgFinanceiro->IsEmpty() ||
        CdsCfgFinanceiro->FieldByName(campos::DOVRACFGFINANCEIRO::CODIGOESCRIT)->AsInteger() != codigoEscrit)
        CarregarCfgFinanceiro(codigoEscrit);
    // Moves the shared dataset to its first row, so a caller that walks CdsCfgFinanceiro loses its
    // place.
    CdsCfgFinanceiro->First();
    if (CdsCfgFinanceiro->Eof()) return false;
    if (CdsCfgFinanceiro->FieldByName(campos::DOVRACFGFINANCEIRO::UTILCENTROCUSTO)->AsString().trimmed() != QStringLiteral("1"))
        return false;
    const TnField* inicio = CdsCfgFinanceiro->FieldByName(campos::DOVRACFGFINANCEIRO::INICIOUTILCENTROCUSTO);
    // The start day itself counts: with a start of 2024-03-01, that day gives true and 2024-02-29
    // gives false. A missing start or an invalid date sets no limit.
    return inicio->IsNull() || !data.isValid() || inicio->AsDate() <= data;
}

QString TListaCds::GetSQLDovraAcerto()
{
    return QStringLiteral("select CODIGOESCRIT, CODIGOACERTO, DATAACERTO, TIPOACERTO, FINALIDADEACERTO, VALORACERTO, ORIGEMDADO, "
                          "CODIGOUSUARIO, DATAHORAALTERACAO from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?");
}

QString TListaCds::GetSQLDovraCotacao()
{
    // Same columns as the cached quotations, but for one currency, oldest first, so the last row
    // is the most recent quotation.
    return QStringLiteral("select CODIGOMOEDA, DATACOTACAO, VALORCOTACAO from DOVRACOTACAO where CODIGOMOEDA = ? "
                          "order by DATACOTACAO");
}
