// The integration run of the fiscal export: the selected invoices become
// outgoing postings of the office's company and incoming postings of the
// clients' companies, written straight into the fiscal module's tables with
// the fiscal persons and products they refer to. The selection is read in
// order, once for each side, a bounded block of rows at a time (each block
// read whole before anything else runs on the connection), and the postings
// are written as they are built, a bounded batch of invoices at a time, all
// in the run's one transaction; the numbers (posting keys, person and product codes) are
// taken there under the numbering lock and counted on in memory.
#include "TarvoDPExportFinFiscal_U.h"
#include "fiscal/TarvoIntegracaoFiscal.h"
#include "cadastros/nDocumentoFederal.h"
#include "fiscal/nServicosFiscais.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "core/nTelefone.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace nIntegracaoFiscal;

// Pieces of the run, named so that the run (a friend of the process) can
// hold them.
namespace nIfExecucao {

// Opens the message of a failed write; the text of the failure follows on a new line.
inline const QString kIfCancelado =
    QStringLiteral("Processo cancelado! Não foi possível criar os registros no banco de dados.");

// The invoice columns read, by position in the selection's rows.
enum TnIfColuna {
    // The values index both the names below and the positions found in each block, so a column
    // added here needs its name at the same place there, ahead of icTotal.
    icCODIGOESCRIT, icSERIENS, icNUMERONS, icDATAEMISSAONS, icVISTAPRAZO,
    icBASEIRRF, icBASECSLL, icBASEPIS, icBASECOFINS, icBASEISS, icBASEINSS, icBASEISSRETIDO,
    icVALORIRRF, icVALORCSLL, icVALORPIS, icVALORCOFINS, icVALORISS, icVALORINSS, icVALORISSRETIDO,
    icALIQISSRETIDO, icALIQISSNOTA, icCODIGOEMPRESA, icCODIGOESTAB, icCODIGOCLIENTE, icCODIGOPESSOA,
    icRAZAOSOCIALCLIENTE, icSIGLAESTADOCLIENTE, icCODIGOMUNICCLIENTE, icINSCRFEDERAL, icINSCRESTAD,
    icALIQISS, icALIQIRRF, icALIQINSS, icALIQCSLL, icALIQPIS, icALIQCOFINS, icDEDUZIRRESSARCIMENTOS,
    icDESCRPADRAOSERVICOS, icNOMEMUNIC, icDESCRSERVICOESCRIT, icCODIGOSERVICOESCRIT, icUNIDSERVICOESCRIT,
    icTIPOSERVICO, icINTEGRACAOFISCAL, icVALORTOTALSERVNOTAITEM, icQTDADESERVNOTAITEM, icCANCELADANS, icISS,
    icNFSENUMERO, icVENCIMENTONS, icTotal
};
// Looked up by name in the record of each block. A name the query doesn't return gets position -1,
// which reads as null.
const char* const kIfNomes[icTotal] = {
    "CODIGOESCRIT", "SERIENS", "NUMERONS", "DATAEMISSAONS", "VISTAPRAZO",
    "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS", "BASEISS", "BASEINSS", "BASEISSRETIDO",
    "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS", "VALORINSS", "VALORISSRETIDO",
    "ALIQISSRETIDO", "ALIQISSNOTA", "CODIGOEMPRESA", "CODIGOESTAB", "CODIGOCLIENTE", "CODIGOPESSOA",
    "RAZAOSOCIALCLIENTE", "SIGLAESTADOCLIENTE", "CODIGOMUNICCLIENTE", "INSCRFEDERAL", "INSCRESTAD",
    "ALIQISS", "ALIQIRRF", "ALIQINSS", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "DEDUZIRRESSARCIMENTOS",
    "DESCRPADRAOSERVICOS", "NOMEMUNIC", "DESCRSERVICOESCRIT", "CODIGOSERVICOESCRIT", "UNIDSERVICOESCRIT",
    "TIPOSERVICO", "INTEGRACAOFISCAL", "VALORTOTALSERVNOTAITEM", "QTDADESERVNOTAITEM", "CANCELADANS", "ISS",
    "NFSENUMERO", "VENCIMENTONS",
};

// One invoice row read through the positions found once.
class TnIfNota {
public:
    // Keeps a reference to the row and a pointer to the positions without copying them, so both
    // must outlive the object and the row must not be moved while it is read.
    TnIfNota(const QVariantList& r, const int* pos) : m_r(r), m_pos(pos) {}
    const QVariant& V(TnIfColuna c) const
    {
        // One shared null stands for the columns the query doesn't have, so a reference can be
        // returned in that case as well.
        static const QVariant nulo;
        return m_pos[c] < 0 ? nulo : m_r[m_pos[c]];
    }
    QString T(TnIfColuna c) const
    {
        const QVariant& v = V(c);
        return v.isNull() ? QString() : v.toString();
    }
    // A null reads as 0, which is why the tests for a missing company, establishment or service
    // code compare with 0.
    int I(TnIfColuna c) const { return V(c).toInt(); }
    Decimal D(TnIfColuna c) const
    {
        const QVariant& v = V(c);
        if (v.isNull()) return Decimal();
        // The names are turned into QString once for the whole run, since this conversion is made
        // for many values of each row.
        static const std::array<QString, icTotal> nomes = [] {
            std::array<QString, icTotal> a;
            for (int i = 0; i < icTotal; ++i) a[size_t(i)] = QString::fromLatin1(kIfNomes[i]);
            return a;
        }();
        return Decimal::fromVariant(v, Decimal::Scale, nomes[size_t(c)]);
    }
    // Gives the raw row to the methods of the process, which take a row and not this reader.
    const QVariantList& Registro() const { return m_r; }
private:
    const QVariantList& m_r;
    const int* m_pos;
};

// Amounts take 2 places by default; the callers ask for 4 for rates and quantities and 6 for the
// unit price.
inline QVariant ifDec(const Decimal& d, int casas = 2) { return QVariant::fromValue(d.round(casas)); }

// The rows of one table, inserted together by one prepared statement.
class TnIfTabela {
public:
    // The order of the list fixes the column positions, both in the insert statement and in the
    // rows held.
    TnIfTabela(const char* nome, std::initializer_list<const char*> colunas) : m_nome(QString::fromLatin1(nome))
    {
        int i = 0;
        for (const char* c : colunas) {
            m_colunas << QString::fromLatin1(c);
            m_indice.emplace(std::string(c), i++);
        }
    }
    // A new row, every column null; its position.
    int Nova()
    {
        // The row is made at its full length, so a column nobody sets is inserted as null. The
        // position returned is good until the next Gravar, which empties the table and starts
        // again from 0.
        m_linhas.emplace_back(m_colunas.size());
        return int(m_linhas.size()) - 1;
    }
    // The column must be one of those declared for the table; a wrong name is stopped by an
    // assertion in debug builds only.
    void Set(int linha, const char* coluna, const QVariant& v) { m_linhas[size_t(linha)][indice(coluna)] = v; }
    QVariant Get(int linha, const char* coluna) const { return m_linhas[size_t(linha)][indice(coluna)]; }
    int Count() const { return int(m_linhas.size()); }
    // The rows written so far (by Gravar).
    int Gravadas() const { return m_gravadas; }
    const QString& Nome() const { return m_nome; }

    // Inserts the rows; a row the database refuses is registered with the
    // process and raised.
    // The rows held are written and let go.
    void Gravar(TTarvoDPExportFinFiscal& processo)
    {
        // A table without rows in this batch prepares nothing; its statement waits for the first
        // batch that has some.
        if (m_linhas.empty()) return;
        auto& con = nDMConexao();
        // One statement for the whole run, prepared at its first batch.
        // Bound by placeholder name (the driver finds each by one lookup,
        // where binding by position formats the position's name anew at
        // every value), and only the values that differ from the ones the
        // statement last ran with: the bound values stay from one run to
        // the next.
        if (!m_insert) {
            QStringList nomes;
            for (int i = 0; i < m_colunas.size(); ++i) nomes << QStringLiteral(":v%1").arg(i);
            m_sql = QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(m_nome, m_colunas.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", ")));
            m_insert = std::make_unique<QSqlQuery>(con.Database());
            if (!m_insert->prepare(m_sql)) {
                // The error text is copied before the statement that holds it is destroyed. With
                // the pointer empty again, no later call can take a failed statement for a
                // prepared one.
                const QString erro = m_insert->lastError().text();
                m_insert.reset();
                throw EnDatabaseError(erro, m_sql);
            }
            m_marcas = nomes;
            m_ligados.clear();
        }
        QSqlQuery& q = *m_insert;
        // Needed for the error text below, so each table written here must declare this column.
        const int iEmpresa = indice("CODIGOEMPRESA");
        for (const QVariantList& linha : m_linhas) {
            QString erro;
            try {
                // No known values means that every placeholder has to be bound, as in the first
                // row.
                const bool primeira = m_ligados.isEmpty();
                for (int i = 0; i < linha.size(); ++i) {
                    const QVariant& v = linha[i];
                    // Rows that follow one another share much, such as the user and the time
                    // stamp, and those values aren't bound again.
                    if (!primeira && mesmoValor(m_ligados[i], v)) continue;
                    q.bindValue(m_marcas[i], TnDMConexao::ParaBind(v));
                }
                // Noted before the statement runs, because the binding has already taken place
                // whatever the result.
                m_ligados = linha;
                if (!q.exec()) erro = q.lastError().text();
            } catch (const EnException& e) {
                erro = e.Message();
            }
            if (!erro.isEmpty()) {
                // What is bound is no longer known.
                m_ligados.clear();
                // The failure is registered for the error report and then raised; the rows after
                // it aren't tried.
                processo.RegistrarErro(QStringLiteral("CodigoEmpresa:%1  %2: %3").arg(linha[iEmpresa].toString(), m_nome, erro));
                throw EnDatabaseError(erro, m_sql);
            }
        }
        con.RegistrarTabelaAlterada(m_nome);
        // The total is kept apart because the rows are cleared below; the closing message of the
        // run reads it.
        m_gravadas += int(m_linhas.size());
        m_linhas.clear();
    }
private:
    // Column names are always literals: the address of one, once seen,
    // finds its column without hashing the text again.
    int indice(const char* coluna) const
    {
        // Two literals with the same text may have different addresses; each then gets an entry of
        // its own with the same position. A buffer reused for another name would find the old
        // column, so pass literals only.
        const auto visto = m_porEndereco.find(coluna);
        if (visto != m_porEndereco.end()) return visto->second;
        // Looked up by a view of the text, which the transparent hash allows without building a
        // std::string.
        const auto it = m_indice.find(std::string_view(coluna));
        Q_ASSERT(it != m_indice.end());
        m_porEndereco.emplace(coluna, it->second);
        return it->second;
    }
    struct TnHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    QString m_nome;
    QStringList m_colunas;
    std::unordered_map<std::string, int, TnHash, std::equal_to<>> m_indice;
    // Mutable because the look-up fills it from const methods.
    mutable std::unordered_map<const char*, int> m_porEndereco;
    std::vector<QVariantList> m_linhas;
    int m_gravadas = 0;
    // The statement kept prepared, its placeholders and the values it last
    // ran with (empty: none known).
    std::unique_ptr<QSqlQuery> m_insert;
    QString m_sql;
    QStringList m_marcas;
    QVariantList m_ligados;

    // The same value of the same type (a null and an empty text differ).
    static bool mesmoValor(const QVariant& a, const QVariant& b)
    {
        return a.metaType() == b.metaType() && a.isNull() == b.isNull() && a == b;
    }
};

// A failure of a write: the run is cancelled with it.
struct EnIfGravacao {
    // Not derived from std::exception, so Executar can tell a failed write from the other failures
    // and give it the cancellation text.
    QString Mensagem;
};

// The tax attributes of a product line's product.
struct TnIfProduto {
    int Codigo = 0;
    // These defaults stand for a product the run creates itself and must agree with the literals
    // in the insert of produto.
    QString CstSaida = QStringLiteral("01"), CstCofinsSaida = QStringLiteral("01"), TipoDebito = QStringLiteral("4.3.05.00");
    // A null rate means that the product has none of its own, and gerarSaidas then takes the one
    // of the tax regime.
    QVariant AliqPisSai, AliqCofinsSai;
};

// With "8" the value of a line goes to the exempt amount and with "9" to the other amount, as
// ifIssLinha does. The text is compared exactly; m_cstIss is trimmed when it is read.
inline bool ifCstIssSemImposto(const QString& cst) { return cst == QLatin1String("8") || cst == QLatin1String("9"); }

} // namespace nIfExecucao

using namespace nIfExecucao;

// One run of the integration.
class TnIntegracaoFiscalExecucao {
public:
    explicit TnIntegracaoFiscalExecucao(TTarvoDPExportFinFiscal& p);
    void Executar();

private:
    // ---- shared steps
    int pessoaDaParte(const QVariant& codigoPessoa, int codigoFin, const QString& inscrFederal, const QString& uf,
                      bool cliente);
    int inserirPessoa(int codigoFin, bool cliente);
    TnAliquotasPisCofins aliquotas(const QDate& data);
    TnIfProduto produto(int empresa, const QString& referencia, const QString& unidade, const TnAliquotasPisCofins& regime);
    struct TnIfIss {
        Decimal Base, Aliq, Valor, Isentas, Outras;
    };
    void gravarIssLinha(TnIfTabela& t, int linha, const TnIfIss& iss) const;
    // The nature and ISS line of a posting (`tabCtb` 0: no accounting
    // table); `canceladaComItens`: a cancelled invoice whose item lines were
    // asked for. Its position.
    int linhaNatureza(TnIfTabela& t, const char* chave, const QVariant& valorChave, int empresa, int estab, int cfop,
                      int tabCtb, const QDate& emissao, const Decimal& contabil, const TnIfNota& n, bool canceladaComItens);
    // A product line of a posting (`chave`: the key column of its side;
    // `padrao`: the one line of an invoice by its standard description).
    void linhaProduto(TnIfTabela& t, const char* chave, const QVariant& valorChave, int empresa, int estab, int cfop, int seq,
                      const QDate& emissao, int produto, const QString& unidade, const Decimal& quantidade,
                      const Decimal& valor, const TnIfNota& item, bool padrao, bool entrada);
    void codigosImposto(const TnIfNota& n, TnIfTabela& t, int linha);
    // The earliest due date of the invoice's receivables, or its emission.
    QDate vencimento(const TnIfNota& n) const;
    void lerImpostos();
    // The withheld amounts (INSS, IRPJ, ISS, IRRF, PIS, COFINS, CSLL) of a
    // withheld-tax row and its tax code pairs.
    void valoresRetidos(TnIfTabela& t, int linha, const TnIfNota& n);
    void ajustarIsentasOutras(TnIfTabela& cfop, int linha);
    void acumularIsentasOutras(const TnIfNota& n, const Decimal& valor);
    int proximoCodigoProduto(int empresa);
    QList<TBontuServicosISS::TnValorISS> valoresIss(int empresa, int estab, const TnIfNota& n);
    void linhasIss(TnIfTabela& t, const char* chave, const QVariant& valorChave, int empresa, const TnIfNota& n,
                   bool entrada, int estab);

    // ---- the selection, read in blocks: the rows of one invoice at a time
    void abrirNotas();
    bool proximaNota();
    // The next block of whole invoices; false when the selection is over.
    bool lerBloco();

    // ---- the two builders
    void gerarSaidas();
    void gerarEntradas();
    // Writes the postings built since the last batch (replacing the ones
    // of the same origins that were in place before the run) and lets them
    // go; a failure is raised as EnIfGravacao.
    void gravarLote();
    // One more invoice built: the batch is written when full.
    void notaConstruida();

    TTarvoDPExportFinFiscal& p;
    // The block read (the invoices of a range of keys) and the position of
    // its next invoice; the last invoice of the range read (series, number)
    // when more may follow.
    static constexpr int kIfNotasPorBloco = 256;
    std::vector<QVariantList> m_bloco;
    size_t m_posBloco = 0;
    // Keys as series and number. The block covers the invoices after m_inicioBloco up to and
    // including m_faixaBloco, and m_apos is where the next block goes on; an empty upper key means
    // the rest of the selection.
    std::optional<TTarvoDPExportFinFiscal::TnChaveNota> m_apos, m_inicioBloco, m_faixaBloco;
    bool m_fimSelecao = false;
    // The rows of the invoice being built, one for each of its items; proximaNota replaces them,
    // so references into it end there.
    std::vector<QVariantList> m_nota;
    // The invoices of a batch: what is held between two writes.
    static constexpr int kIfNotasPorLote = 256;
    // Counts invoices and not rows, across both builders: what the incoming side leaves unwritten
    // counts towards the first batch of the outgoing side.
    int m_notasNoLote = 0;
    // The first keys the run gives (outgoing; incoming and withheld by
    // company): the postings of lower keys were in place before it.
    qint64 m_primeiraSaida = 0;
    QHash<int, qint64> m_primeiraEntrada, m_primeiroRetido;
    // Found again at every block; -1 marks a column that isn't in the result.
    int m_pos[icTotal];
    QDateTime m_agora;
    int m_usuario = 0;
    int m_empresaEscrit = 0, m_estabEscrit = 0;
    QString m_cstIss;
    bool m_detalharPisCofins = false;
    bool m_somenteRetencao = false;
    bool m_escritSC137 = false;
    // The office's state, municipality and municipal activity code.
    QString m_estadoEscrit, m_ativMunicEscrit;
    int m_municEscrit = 0;

    TnIfTabela m_sai{"LCTOFISSAI",
                     {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOESTAB", "CODIGOPESSOA", "NUMERONF", "NUMERONFFINAL", "COMPLHIST",
                      "ESPECIENF", "SUBSERIENF", "SERIENF", "DATALCTOFIS", "VALORCONTABIL", "BASECALCULOIPI", "VALORIPI",
                      "ISENTASIPI", "OUTRASIPI", "CONTRIBUINTE", "ACRESCIMOFINANCEIRO", "MODALIDADEFRETE",
                      "CODIGOTIPODCTOSINTEGRA", "CDMODELO", "EMITENTENF", "SIGLAESTADOORIGEM", "CODIGOMUNICORIGEM", "CANCELADA",
                      "FINALIDADEOPERACAO", "MEIOPAGAMENTO", "CDSITUACAO", "CONCILIADA", "CODIGOUSUARIO", "DATAHORALCTOFIS",
                      "ORIGEMDADO", "CHAVEORIGEM"}};
    TnIfTabela m_saiValorIss{"LCTOFISSAIVALORISS", {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOCAMPO", "VALOR"}};
    TnIfTabela m_saiCfop{"LCTOFISSAICFOP",
                         {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOCFOP", "CODIGOTABCTBFIS", "TIPOIMPOSTO", "ALIQIMPOSTO",
                          "BASECALCULOIMPOSTO", "VALORIMPOSTO", "ISENTASIMPOSTO", "OUTRASIMPOSTO", "DATALCTOFIS", "CODIGOESTAB",
                          "VALORCONTABILIMPOSTO", "VALOREXVALORADICIONAL"}};
    TnIfTabela m_saiRetido{"LCTOFISSAIRETIDO",
                           {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOESTAB", "DATALCTOFIS", "TIPORETENCAO", "BASECALCULOINSS",
                            "ALIQINSS", "VALORINSS", "BASECALCULOIRPJ", "ALIQIRPJ", "VALORIRPJ", "BASECALCULOISSQN", "ALIQISSQN",
                            "VALORISSQN", "BASECALCULOIRRF", "ALIQIRRF", "VALORIRRF", "TOTALPISCOFINSCSLL", "BASECALCULOPIS",
                            "ALIQPIS", "VALORPIS", "BASECALCULOCOFINS", "ALIQCOFINS", "VALORCOFINS", "BASECALCULOCSLL", "ALIQCSLL",
                            "VALORCSLL", "CONCILIADA", "SITUACAOPIS", "SITUACAOCOFINS", "SITUACAOCSLL", "SITUACAOIRPJ",
                            "SITUACAOIRRF", "SITUACAOISSQN", "CODIGOIMPOSTOIRRF", "VARIACAOIMPOSTOIRRF", "CODIGOIMPOSTOPIS",
                            "VARIACAOIMPOSTOPIS", "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS", "CODIGOIMPOSTOCSLL",
                            "VARIACAOIMPOSTOCSLL", "DATAPREVIRRFIRPJ", "DATAPREVPISCOFINSCSLL", "CODIGOUSUARIO", "DATAHORALCTOFIS"}};
    // Left without columns here; the constructor replaces it with the list the two sides share.
    TnIfTabela m_saiProduto{"LCTOFISSAIPRODUTO", {}};
    TnIfTabela m_saiPisCofins{"LCTOFISSAIPISCOFINS",
                              {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "SEQ", "CODIGOESTAB", "DATALCTOFIS", "CODIGOPRODUTO",
                               "CODIGOCFOP", "RECEITAPISCOFINS", "BASECALCULOPISCOFINS", "QUANTIDADE", "CDSITUATRIBUTPIS",
                               "CDSITUATRIBUTCOFINS", "ALIQPIS", "VALORPIS", "ALIQCOFINS", "VALORCOFINS", "TIPODEBITO",
                               "TIPODEBITOPIS"}};
    TnIfTabela m_ent{"LCTOFISENT",
                     {"CODIGOEMPRESA", "CHAVELCTOFISENT", "CODIGOESTAB", "CODIGOPESSOA", "NUMERONF", "COMPLHIST", "ESPECIENF",
                      "SUBSERIENF", "SERIENF", "DATALCTOFIS", "DATAEMISSAO", "VALORCONTABIL", "BASECALCULOIPI", "VALORIPI",
                      "ISENTASIPI", "OUTRASIPI", "BASECALCULOFUNRURAL", "ALIQFUNRURAL", "VALORFUNRURAL", "SIGLAESTADOORIGEM",
                      "INDPAGTO", "MODALIDADEFRETE", "CODIGOTIPODCTOSINTEGRA", "CDMODELO", "EMITENTENF", "CANCELADA",
                      "CDSITUACAO", "FINALIDADEOPERACAO", "MEIOPAGAMENTO", "CONCILIADA", "CODIGOUSUARIO", "DATAHORALCTOFIS",
                      "ORIGEMDADO", "CHAVEORIGEM"}};
    TnIfTabela m_entValorIss{"LCTOFISENTVALORISS", {"CODIGOEMPRESA", "CHAVELCTOFISENT", "CODIGOCAMPO", "VALOR"}};
    TnIfTabela m_entCfop{"LCTOFISENTCFOP",
                         {"CODIGOEMPRESA", "CHAVELCTOFISENT", "CODIGOCFOP", "CODIGOTABCTBFIS", "TIPOIMPOSTO", "ALIQIMPOSTO",
                          "BASECALCULOIMPOSTO", "VALORIMPOSTO", "ISENTASIMPOSTO", "OUTRASIMPOSTO", "DATALCTOFIS", "CODIGOESTAB",
                          "VALORCONTABILIMPOSTO", "VALOREXVALORADICIONAL"}};
    TnIfTabela m_entRetido{"LCTOFISENTRETIDO",
                           {"CODIGOEMPRESA", "CHAVELCTOFISENTRETIDO", "CHAVELCTOFISENT", "CODIGOPESSOA", "NUMERONF", "ESPECIENF",
                            "SERIENF", "DATALCTOFIS", "DATAEMISSAO", "VALORCONTABIL", "CODIGOESTAB", "CODIGOCFOP",
                            "CODIGOTABCTBFIS", "BASECALCULOINSS", "ALIQINSS", "VALORINSS", "BASECALCULOISSQN", "ALIQISSQN",
                            "VALORISSQN", "BASECALCULOIRRF", "ALIQIRRF", "VALORIRRF", "APURADOIRRF", "TOTALPISCOFINSCSLL",
                            "TIPORETPISCOFINSCSLL", "BASECALCULOPIS", "ALIQPIS", "VALORPIS", "BASECALCULOCOFINS", "ALIQCOFINS",
                            "VALORCOFINS", "BASECALCULOCSLL", "ALIQCSLL", "VALORCSLL", "APURADOPISCOFINSCSLL",
                            "CODIGOIMPOSTOIRRF", "VARIACAOIMPOSTOIRRF", "CODIGOIMPOSTOPIS", "VARIACAOIMPOSTOPIS",
                            "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS", "CODIGOIMPOSTOCSLL", "VARIACAOIMPOSTOCSLL",
                            "DATAPGTOPISCOFINSCSLL", "DATAIRRF", "CONCILIADA", "CODIGOUSUARIO", "DATAHORALCTOFIS", "ORIGEMDADO",
                            "CHAVEORIGEM", "BASECALCULOIRPJ", "ALIQIRPJ", "VALORIRPJ", "APURADOIRPJ"}};
    TnIfTabela m_entRetidoValorIss{"LCTOFISENTRETIDOVALORISS", {"CODIGOEMPRESA", "CHAVELCTOFISENTRETIDO", "CODIGOCAMPO", "VALOR"}};
    TnIfTabela m_entProduto{"LCTOFISENTPRODUTO", {}};
    // Set when a builder starts, so the closing messages appear for a side that ran even if it
    // wrote nothing.
    bool m_geraSaidas = false, m_geraEntradas = false;

    // Persons: the fiscal person of each financial person met in the run,
    // and the next free person code (taken at its first use).
    QHash<int, int> m_pessoaPorFin;
    // 0 means that no code has been taken yet.
    qint64 m_proximaPessoa = 0;
    // Products: by company and upper-cased, trimmed reference.
    QHash<QString, TnIfProduto> m_produtos;
    // These three are kept by company: the next product code, the group given to new products and
    // the number of IPI options. The incoming side works on many companies in turn, so none of
    // them may be shared.
    QHash<int, qint64> m_proximoProduto;
    QHash<int, QVariant> m_grupoProduto;
    QHash<int, int> m_qtdOpcaoIpi;
    QHash<QDate, TnAliquotasPisCofins> m_aliquotas;
    // ISS field values: the office's (asked once), each client municipality's.
    bool m_issSaidaPedido = false;
    QList<TBontuServicosISS::TnValorISS> m_issSaida;
    QHash<QString, QList<TBontuServicosISS::TnValorISS>> m_issEntrada;
    // The invoices whose incoming postings were keyed by their RPS number
    // before the NFS-e number came: their company and that key.
    QList<TnOrigemLancamento> m_origensAntigas;
    // Gathered over the items of one invoice and cleared by the builders before and after it; a
    // value left over would enter the next invoice's split.
    Decimal m_isentas, m_outras;
    // The tax lines of the block's invoices, by "series|number", read at the
    // first asked for.
    bool m_lidos = false;
    struct TnIfImposto {
        int Tipo;
        QVariant Codigo, Variacao;
    };
    QHash<QString, QList<TnIfImposto>> m_impostos;
    bool m_vencIrrfEmissao = false, m_vencPisEmissao = false;
};

namespace {
// The product line columns, alike on both sides but for the key.
std::initializer_list<const char*> ifColunasProduto(bool entrada)
{
    // The lists are static because an initializer_list doesn't own its elements: those of a local
    // one would be gone when the function returns.
    static const std::initializer_list<const char*> sai = {
        "CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOCFOP", "SEQ", "CODIGOESTAB", "DATALCTOFIS", "CODIGOPRODUTO",
        "CODIGOSITUACAOTRIBUT", "UNIDADEMEDIDA", "QUANTIDADE", "VALORUNITARIO", "VALORTOTAL", "BASECALCULOICMS", "ALIQICMS",
        "VALORICMS", "ISENTASICMS", "OUTRASICMS", "BASECALCULOIPI", "ALIQIPI", "VALORIPI", "ISENTASIPI", "OUTRASIPI",
        "BASECALCULOISS", "ALIQISS", "VALORISS", "ISENTASISS", "OUTRASISS", "BASECALCULOSUBTRIBUT", "ALIQSUBTRIBUT",
        "VALORSUBTRIBUT", "VALORDESCONTO", "VALORDESPESA", "CSTISS"};
    static const std::initializer_list<const char*> ent = {
        "CODIGOEMPRESA", "CHAVELCTOFISENT", "CODIGOCFOP", "SEQ", "CODIGOESTAB", "DATALCTOFIS", "CODIGOPRODUTO",
        "CODIGOSITUACAOTRIBUT", "UNIDADEMEDIDA", "QUANTIDADE", "VALORUNITARIO", "VALORTOTAL", "BASECALCULOICMS", "ALIQICMS",
        "VALORICMS", "ISENTASICMS", "OUTRASICMS", "BASECALCULOIPI", "ALIQIPI", "VALORIPI", "ISENTASIPI", "OUTRASIPI",
        "BASECALCULOISS", "ALIQISS", "VALORISS", "ISENTASISS", "OUTRASISS", "BASECALCULOSUBTRIBUT", "ALIQSUBTRIBUT",
        "VALORSUBTRIBUT", "VALORDESCONTO", "VALORDESPESA", "CSTISS"};
    return entrada ? ent : sai;
}
} // namespace

TnIntegracaoFiscalExecucao::TnIntegracaoFiscalExecucao(TTarvoDPExportFinFiscal& processo)
    : p(processo)
{
    m_saiProduto = TnIfTabela("LCTOFISSAIPRODUTO", ifColunasProduto(false));
    m_entProduto = TnIfTabela("LCTOFISENTPRODUTO", ifColunasProduto(true));
    // Until the first block is read, each column reads as null.
    for (int& i : m_pos) i = -1;
    // One time stamp for the whole run, so the rows written in different batches carry the same
    // time.
    m_agora = QDateTime::currentDateTime();
    m_usuario = nDMConexao().CodigoUsuario();
    m_empresaEscrit = p.m_escritorio.value(QStringLiteral("CODIGOEMPRESA")).toInt();
    m_estabEscrit = p.m_escritorio.value(QStringLiteral("CODIGOESTAB")).toInt();
    m_cstIss = p.Param(QStringLiteral("pCSTISS")).GetAsString().trimmed();
    m_detalharPisCofins = p.Param(QStringLiteral("pDetalharPisCofins")).GetAsString().trimmed().toInt() == 1;
    m_somenteRetencao = p.Param(QStringLiteral("pSomenteRetencao")).GetAsString().trimmed().toInt() == 1;
    m_estadoEscrit = p.m_escritorio.value(QStringLiteral("SIGLAESTADO")).toString().trimmed();
    m_municEscrit = p.m_escritorio.value(QStringLiteral("CODIGOMUNIC")).toInt();
    m_ativMunicEscrit = LimparStrToInteger(p.m_escritorio.value(QStringLiteral("CODIGOATIVMUNIC")).toString(), QStringLiteral("0"));
    // Decides for the outgoing side whether linhasIss writes fixed fields or asks for their
    // values.
    m_escritSC137 = m_estadoEscrit == QLatin1String("SC") && m_municEscrit == 137;
}

// ---------------------------------------------------------------- persons

int TnIntegracaoFiscalExecucao::pessoaDaParte(const QVariant& codigoPessoa, int codigoFin, const QString& inscrFederal,
                                                const QString& uf, bool cliente)
{
    // A person already linked in the selection is taken as it is, without a look-up.
    if (!codigoPessoa.isNull()) return codigoPessoa.toInt();
    // A financial person is resolved once in the run, so an office with many invoices for one
    // client makes one person and one message.
    const auto it = m_pessoaPorFin.constFind(codigoFin);
    if (it != m_pessoaPorFin.constEnd()) return *it;
    // The financial person's link, the person of the same registration's
    // digits in the party's state, or a new one; the link is kept in the
    // run's transaction.
    int deixada = 0;
    // The lambda hands over the creation of the person, which is needed just when the search finds
    // none; it must therefore return the new code.
    const int codigo = nServicosFiscais::PessoaDaPessoaFinanceira(codigoFin, inscrFederal, uf,
                                                                  [&] { return inserirPessoa(codigoFin, cliente); }, &deixada);
    // Reports the person whose link was left for another one, with both codes.
    if (deixada != 0)
        p.Msg(ntMsgAviso, nServicosFiscais::MsgPessoaDeixada(cliente ? QStringLiteral("Cliente") : QStringLiteral("Escritório"),
                                                             codigoFin, inscrFederal, deixada, codigo));
    m_pessoaPorFin.insert(codigoFin, codigo);
    return codigo;
}

int TnIntegracaoFiscalExecucao::inserirPessoa(int codigoFin, bool cliente)
{
    // Both queries give their columns the same names, so a single insert serves a client and a
    // financial person. The telephone is the exception: the client has area code and number apart,
    // the other a full text split further down.
    const QString sqlCliente = QStringLiteral(
        "select RAZAOSOCIALCLIENTE RazaoSocial, TIPOINSCR TipoInscr, INSCRFEDERAL InscrFederal, LOGRADCLIENTE Logradouro, "
        "ENDERECOCLIENTE Endereco, NUMENDERCLIENTE NrEndereco, COMPLENDERCLIENTE ComplEnder, BAIRROENDERCLIENTE Bairro, "
        "SIGLAESTADO SiglaEstado, CODIGOMUNIC, CEPENDERCLIENTE CepEnder, DDDFONECLIENTE DDDFone, NUMEROFONECLIENTE NrFone, "
        "PRODUTRURAL ProdutRural, INSCRPROD, INSCRESTAD, EMAILCLIENTE Email, PAGINAINTERNETCLIENTE PaginaWeb "
        "from CLIENTE where CODIGOCLIENTE = ?");
    const QString sqlFinanceiro = QStringLiteral(
        "select PF.NOME RazaoSocial, PF.TIPOINSCFEDERAL TipoInscr, PF.INSCFEDERAL InscrFederal, VE.DSTIPOLOGRADORO Logradouro, "
        "VE.NOMELOGRADORO Endereco, PE.NRENDERECO NrEndereco, VE.COMPLEMENTO ComplEnder, VE.NOMEBAIRRO Bairro, "
        "VE.SIGLAESTADO SiglaEstado, MU.CODIGOMUNIC, VE.CEP CepEnder, "
        "(select FO.VALOR from PESSOACONTATO FO where FO.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN "
        "and FO.TIPOCONTATO between 0 and 5 order by FO.TIPOCONTATO, FO.CODIGOPESSOACONTATO limit 1) FoneCompleto, "
        "'0' ProdutRural, '' INSCRPROD, '000.000.000' INSCRESTAD, '' PaginaWeb, "
        "coalesce((select EM.VALOR from PESSOACONTATO EM where EM.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN "
        "and EM.TIPOCONTATO in (7, 8, 9) order by EM.TIPOCONTATO, EM.CODIGOPESSOACONTATO limit 1), '') Email "
        "from PESSOAFINANCEIRO PF left join PESSOAENDERECO PE on PE.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN and PE.PADRAO = '1' "
        "left join VENDERECO VE on VE.CODIGOENDERECO = PE.CODIGOENDERECO "
        "left join MUNICIPIO MU on MU.CODIGOMUNICIPIO = VE.CODIGOMUNICIPIO where PF.CODIGOPESSOAFIN = ?");
    QSqlQuery q = nDMConexao().Executar(cliente ? sqlCliente : sqlFinanceiro, {codigoFin});
    const bool tem = q.next();
    // The state comes from the default address, so a financial person without one ends here too.
    // The message goes out before Abort stops the run, and Executar then rolls back what was
    // written.
    if (!tem || q.value(QStringLiteral("SiglaEstado")).isNull()) {
        p.Msg(ntMsgErro, QStringLiteral("Pessoa %1 - %2 sem endereço padrão cadastrado, corrija para prosseguir, acesse: "
                                        "Cadastros / Pessoas")
                             .arg(codigoFin)
                             .arg(tem ? q.value(QStringLiteral("RazaoSocial")).toString() : QString()));
        Abort();
    }
    const QSqlRecord r = q.record();
    QString ddd, fone;
    // The presence of this column tells which of the two queries ran.
    if (r.indexOf(QStringLiteral("FoneCompleto")) >= 0) {
        const QVariant completo = r.value(QStringLiteral("FoneCompleto"));
        if (!completo.isNull()) {
            // The full number is masked in two parts, 0 for the area code and 1 for the number,
            // and the mask characters are then stripped. Without a contact both stay empty.
            ddd = LimparStrToAlphaNumeric(SetMascaraTelefone(completo.toString(), 0));
            fone = LimparStrToAlphaNumeric(SetMascaraTelefone(completo.toString(), 1));
        }
    } else {
        ddd = r.value(QStringLiteral("DDDFone")).toString();
        fone = r.value(QStringLiteral("NrFone")).toString();
    }
    auto& con = nDMConexao();
    // The code is asked for once and counted on in memory afterwards.
    if (m_proximaPessoa == 0)
        m_proximaPessoa = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA")).toLongLong();
    // A code another desktop took meanwhile is replaced by the next one, ten
    // times at most.
    for (int tentativa = 0;; ++tentativa) {
        const int codigo = int(m_proximaPessoa);
        // Each attempt is closed by its own Commit or RollBack, so a refused insert is undone
        // before the next code is tried.
        con.StartTransaction();
        try {
            con.Executar(QStringLiteral(
                             "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SEQUENCIA, LOGRADPESSOA, "
                             "ENDERECOPESSOA, NUMENDERPESSOA, COMPLENDERPESSOA, BAIRROENDERPESSOA, SIGLAESTADO, CODIGOMUNIC, "
                             "CEPENDERPESSOA, DDDFONE, TIPOFORNECEDOR, NUMEROFONE, ALIQSIMPLESNACIONAL, PRODUTRURAL, INSCRPROD, "
                             "INSCRESTAD, EMAIL, PAGINAINTERNET) values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?, ?)"),
                         {codigo, r.value(QStringLiteral("RazaoSocial")), r.value(QStringLiteral("TipoInscr")),
                          r.value(QStringLiteral("InscrFederal")), r.value(QStringLiteral("Logradouro")),
                          r.value(QStringLiteral("Endereco")), r.value(QStringLiteral("NrEndereco")),
                          r.value(QStringLiteral("ComplEnder")), r.value(QStringLiteral("Bairro")),
                          r.value(QStringLiteral("SiglaEstado")), r.value(QStringLiteral("CODIGOMUNIC")),
                          r.value(QStringLiteral("CepEnder")), ddd, fone, r.value(QStringLiteral("ProdutRural")).toString(),
                          r.value(QStringLiteral("INSCRPROD")), r.value(QStringLiteral("INSCRESTAD")),
                          r.value(QStringLiteral("Email")), r.value(QStringLiteral("PaginaWeb"))});
            con.Commit();
        } catch (const EnChaveDuplicada&) {
            con.RollBack();
            // The attempts count from 0, so a code is replaced ten times and the eleventh refusal
            // is raised.
            if (tentativa >= 10) throw;
            ++m_proximaPessoa;
            continue;
        } catch (...) {
            con.RollBack();
            throw;
        }
        // Moves past the code just used, for the next person of the run.
        ++m_proximaPessoa;
        return codigo;
    }
}

// ---------------------------------------------------------------- products

TnAliquotasPisCofins TnIntegracaoFiscalExecucao::aliquotas(const QDate& data)
{
    auto it = m_aliquotas.constFind(data);
    // Kept by date because the regime look-up runs queries, and this is called for each item of an
    // invoice.
    if (it == m_aliquotas.constEnd()) it = m_aliquotas.insert(data, PegarAliquotasPisCofins(m_empresaEscrit, data));
    return *it;
}

int TnIntegracaoFiscalExecucao::proximoCodigoProduto(int empresa)
{
    // The first call for a company asks for its next code and later ones count up from it: 41,
    // then 42. A product inserted outside this counter would take a code the run still means to
    // use.
    auto it = m_proximoProduto.find(empresa);
    if (it == m_proximoProduto.end())
        it = m_proximoProduto.insert(empresa, nDMSQLDataSet()
                                                  .PegarProximoCodigo(QStringLiteral("PRODUTO"), QStringLiteral("CODIGOPRODUTO"),
                                                                      TnCondicao(QStringLiteral("CODIGOEMPRESA = ?"), {empresa}))
                                                  .toLongLong());
    return int((*it)++);
}

TnIfProduto TnIntegracaoFiscalExecucao::produto(int empresa, const QString& referencia, const QString& unidade,
                                                const TnAliquotasPisCofins& a)
{
    // Made the same way as the comparison in the query, so " Honorários " and "HONORÁRIOS" of one
    // company meet in one entry. The unit isn't part of the key; it matters just when the product
    // is created.
    const QString chave = QString::number(empresa) + u'|' + referencia.trimmed().toUpper();
    const auto it = m_produtos.constFind(chave);
    if (it != m_produtos.constEnd()) return *it;
    TnIfProduto prod;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOPRODUTO, CSTSAIDA, TIPODEBITO, CSTCOFINSSAIDA, DACONALIQPISSAI, DACONALIQCOFINSSAI "
                       "from PRODUTO where CODIGOEMPRESA = ? and UPPER(TRIM(REFERENPRODUTO)) = UPPER(TRIM(?)) "
                       "order by CODIGOPRODUTO"),
        {empresa, referencia});
    // When several products share the reference, the one with the lowest code is taken. Its
    // situation codes and debit type replace the defaults, and an empty column replaces them as
    // well.
    if (q.next()) {
        prod.Codigo = q.value(0).toInt();
        prod.CstSaida = q.value(1).toString();
        prod.TipoDebito = q.value(2).toString();
        prod.CstCofinsSaida = q.value(3).toString();
        prod.AliqPisSai = q.value(4);
        prod.AliqCofinsSai = q.value(5);
    } else {
        auto grupo = m_grupoProduto.constFind(empresa);
        if (grupo == m_grupoProduto.constEnd()) {
            QSqlQuery g = nDMConexao().Executar(QStringLiteral("select CODIGOGRUPOPRODUTO from GRUPOPRODUTO where CODIGOEMPRESA = ? "
                                                               "and TIPOGRUPOPRODUTO = 2 order by CODIGOGRUPOPRODUTO"),
                                                {empresa});
            // Takes the lowest group code of type 2. Without one there is nowhere to put the
            // product, and the parameter error below ends the run.
            grupo = m_grupoProduto.insert(empresa, g.next() ? g.value(0) : QVariant());
        }
        if (grupo->isNull())
            throw EnParam(QStringLiteral("pCodigoEscrit"),
                          QStringLiteral("Não existe nenhum grupo de produtos analítico na empresa destino!"));
        auto ipi = m_qtdOpcaoIpi.constFind(empresa);
        if (ipi == m_qtdOpcaoIpi.constEnd())
            ipi = m_qtdOpcaoIpi.insert(empresa, nDMSQLDataSet().PegarQtdRegistro(
                                                    QStringLiteral("OPCAOIPI"), TnCondicao(QStringLiteral("CODIGOEMPRESA = ?"), {empresa})));
        // The code is taken after the group check, so a company without a group doesn't use up a
        // number.
        prod.Codigo = proximoCodigoProduto(empresa);
        try {
            // The rates passed in are written for both outgoing and incoming use. The literals
            // repeat the defaults of TnIfProduto, since the new product isn't read back; a change
            // in one place needs the other.
            nDMConexao().Executar(
                QStringLiteral("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, CODIGOGRUPOPRODUTO, DESCRPRODUTO, "
                               "UNIDADEMEDIDA, DATAATUALIZACAO, CODIGOUSUARIO, DNF, TIPOCREDITO, TIPODEBITO, DACON, CSTENTRADA, "
                               "CSTSAIDA, CSTCOFINSENTRADA, CSTCOFINSSAIDA, TIPOCREDITOCOFINS, TIPODEBITOCOFINS, INDICADORTIPO, "
                               "DACONALIQPISSAI, DACONALIQPISENT, DACONALIQCOFINSSAI, DACONALIQCOFINSENT) values (?, ?, ?, ?, ?, ?, "
                               "?, ?, '0', '4.3.07.00', '4.3.05.00', '0', '50', '01', '50', '01', '4.3.07.00', '4.3.05.00', ?, "
                               "?, ?, ?, ?)"),
                {empresa, prod.Codigo, referencia.trimmed(), *grupo, referencia, unidade, m_agora, m_usuario,
                 *ipi > 0 ? QStringLiteral("1") : QStringLiteral("0"), QVariant::fromValue(a.Pis), QVariant::fromValue(a.Pis),
                 QVariant::fromValue(a.Cofins), QVariant::fromValue(a.Cofins)});
        } catch (const EnException& e) {
            // Registered here because this insert doesn't go through TnIfTabela::Gravar, which
            // registers the failures of the posting tables.
            p.RegistrarErro(QStringLiteral("CodigoEmpresa:%1  PRODUTO: %2").arg(empresa).arg(e.Message()));
            throw;
        }
    }
    // Found and new products are both remembered, which also keeps a reference repeated on later
    // invoices from being inserted twice.
    m_produtos.insert(chave, prod);
    return prod;
}

// ---------------------------------------------------------------- ISS

void TnIntegracaoFiscalExecucao::gravarIssLinha(TnIfTabela& t, int linha, const TnIfIss& iss) const
{
    t.Set(linha, "BASECALCULOISS", ifDec(iss.Base));
    t.Set(linha, "ALIQISS", ifDec(iss.Aliq, 4));
    t.Set(linha, "VALORISS", ifDec(iss.Valor));
    t.Set(linha, "ISENTASISS", ifDec(iss.Isentas));
    t.Set(linha, "OUTRASISS", ifDec(iss.Outras));
}

QList<TBontuServicosISS::TnValorISS> TnIntegracaoFiscalExecucao::valoresIss(int empresa, int estab, const TnIfNota& n)
{
    const QString titulo = QStringLiteral(" - ") + n.T(icNOMEMUNIC) + QStringLiteral(" - ") + n.T(icSIGLAESTADOCLIENTE);
    return TBontuServicosISS::PedirValoresISS(TBontuServicosISS::CriarCamposISS(empresa, estab), titulo);
}

// The ISS declaration field rows of a posting.
void TnIntegracaoFiscalExecucao::linhasIss(TnIfTabela& t, const char* chave, const QVariant& valorChave, int empresa,
                                           const TnIfNota& n, bool entrada, int estab)
{
    auto linha = [&](int campo, const QString& valor) {
        const int l = t.Nova();
        t.Set(l, "CODIGOEMPRESA", empresa);
        t.Set(l, chave, valorChave);
        t.Set(l, "CODIGOCAMPO", campo);
        t.Set(l, "VALOR", valor);
    };
    const QString ufCliente = n.T(icSIGLAESTADOCLIENTE).trimmed();
    const int municCliente = n.I(icCODIGOMUNICCLIENTE);
    // The municipality that counts is the one of the company receiving the posting: the client's
    // for an incoming posting and the office's for an outgoing one.
    const bool fixas = entrada ? ufCliente == QLatin1String("SC") && municCliente == 137 : m_escritSC137;
    if (fixas) {
        // On the incoming side the office takes the place of the other party in the letter, so its
        // state and municipality are passed where the outgoing side passes the client's. Cancelled
        // invoices don't reach the incoming side, hence the false.
        const QString letra =
            entrada ? LetraSituacaoISS(false, m_estadoEscrit, m_municEscrit, n.D(icBASEISSRETIDO))
                    : LetraSituacaoISS(!p.NotaAtiva(n.Registro()), ufCliente, municCliente,
                                       n.D(icBASEISSRETIDO));
        linha(145, QStringLiteral("N"));
        linha(146, QStringLiteral("0"));
        linha(147, letra);
        linha(148, m_ativMunicEscrit);
        return;
    }
    const QList<TBontuServicosISS::TnValorISS>* valores = nullptr;
    if (entrada) {
        const QString municipio = ufCliente + u'|' + QString::number(municCliente);
        // A municipality that isn't in the process's list gets no field rows. This look-up uses
        // the texts as they were read, while the key of the cache is trimmed.
        if (!p.m_municipios.contains(n.T(icSIGLAESTADOCLIENTE) + u'|' + n.T(icCODIGOMUNICCLIENTE))) return;
        auto it = m_issEntrada.find(municipio);
        // Asked at the first invoice of the municipality; later ones, and the withheld-tax row of
        // the same invoice, take the values from here.
        if (it == m_issEntrada.end()) it = m_issEntrada.insert(municipio, valoresIss(empresa, estab, n));
        valores = &*it;
    } else {
        // A flag and not a test for an empty list, because an empty answer would otherwise be
        // asked for again at every invoice.
        if (!m_issSaidaPedido) {
            m_issSaida = valoresIss(empresa, estab, n);
            m_issSaidaPedido = true;
        }
        valores = &m_issSaida;
    }
    for (const auto& v : *valores) linha(v.CodigoCampo, v.Valor);
}

void TnIntegracaoFiscalExecucao::lerImpostos()
{
    // Set before the query, so a block without tax lines isn't read again at each invoice.
    m_lidos = true;
    QVariantList valores{p.FCodigoEscrit};
    QString onde = QStringLiteral("X.CODIGOESCRIT = ?");
    if (!p.FSerieNS.isEmpty()) {
        onde += QStringLiteral(" and X.SERIENS = ?");
        valores << p.FSerieNS;
    }
    // The invoices of the block's range of keys.
    onde += TTarvoDPExportFinFiscal::faixaNotas(QStringLiteral("X"), m_inicioBloco, m_faixaBloco, valores);
    // Limits the lines to invoices that exist with a date in the period asked for; the
    // placeholders must be filled in the order the conditions are added.
    onde += QStringLiteral(" and exists (select 1 from SERVICONOTA SN where SN.CODIGOESCRIT = X.CODIGOESCRIT "
                           "and SN.SERIENS = X.SERIENS and SN.NUMERONS = X.NUMERONS");
    if (p.FDataInicial.isValid() || p.FDataFinal.isValid()) {
        onde += QStringLiteral(" and SN.DATAEMISSAONS between ? and ?");
        valores << p.FDataInicial << p.FDataFinal;
    }
    onde += u')';
    // The sequence in the order decides the result: where two lines give the same pair of codes,
    // the later one stays.
    QSqlQuery i = nDMConexao().Executar(QStringLiteral("select X.SERIENS, X.NUMERONS, X.TIPOIMPOSTO, X.CODIGOIMPOSTO, "
                                                       "X.VARIACAOIMPOSTO from SERVICONOTAIMPOSTO X where ")
                                            + onde + QStringLiteral(" order by X.SERIENS, X.NUMERONS, X.SEQNOTAIMPOSTO"),
                                        valores);
    while (i.next())
        m_impostos[i.value(0).toString() + u'|' + i.value(1).toString()].append({i.value(2).toInt(), i.value(3), i.value(4)});
}

QDate TnIntegracaoFiscalExecucao::vencimento(const TnIfNota& n) const
{
    const QVariant v = n.V(icVENCIMENTONS);
    // An invoice without a due date counts as due on the day of its emission.
    return v.isNull() ? n.V(icDATAEMISSAONS).toDate() : v.toDate();
}

void TnIntegracaoFiscalExecucao::valoresRetidos(TnIfTabela& t, int linha, const TnIfNota& n)
{
    // Ties the three columns of a tax in the table to the three of the invoice. ISS uses the
    // withheld base, rate and value and not the invoice's own ISS.
    struct Imposto { const char *base, *aliq, *valor; TnIfColuna b, a, v; };
    const Imposto impostos[] = {
        {"BASECALCULOINSS", "ALIQINSS", "VALORINSS", icBASEINSS, icALIQINSS, icVALORINSS},
        {"BASECALCULOISSQN", "ALIQISSQN", "VALORISSQN", icBASEISSRETIDO, icALIQISSRETIDO, icVALORISSRETIDO},
        {"BASECALCULOIRRF", "ALIQIRRF", "VALORIRRF", icBASEIRRF, icALIQIRRF, icVALORIRRF},
        {"BASECALCULOPIS", "ALIQPIS", "VALORPIS", icBASEPIS, icALIQPIS, icVALORPIS},
        {"BASECALCULOCOFINS", "ALIQCOFINS", "VALORCOFINS", icBASECOFINS, icALIQCOFINS, icVALORCOFINS},
        {"BASECALCULOCSLL", "ALIQCSLL", "VALORCSLL", icBASECSLL, icALIQCSLL, icVALORCSLL},
    };
    for (const Imposto& i : impostos) {
        t.Set(linha, i.base, ifDec(n.D(i.b)));
        t.Set(linha, i.aliq, ifDec(n.D(i.a), 4));
        t.Set(linha, i.valor, ifDec(n.D(i.v)));
    }
    // No IRPJ is read from the invoice, so its columns are written as zero and not left null.
    for (const char* col : {"BASECALCULOIRPJ", "VALORIRPJ"}) t.Set(linha, col, ifDec(Decimal()));
    t.Set(linha, "ALIQIRPJ", ifDec(Decimal(), 4));
    // The three values are added first and the total rounded afterwards.
    t.Set(linha, "TOTALPISCOFINSCSLL", ifDec(n.D(icVALORPIS) + n.D(icVALORCOFINS) + n.D(icVALORCSLL)));
    codigosImposto(n, t, linha);
}

// The tax code pairs of a withheld-tax row from the invoice's tax lines.
void TnIntegracaoFiscalExecucao::codigosImposto(const TnIfNota& n, TnIfTabela& t, int linha)
{
    // Read at the first withheld-tax row of a block, so a block without withholding costs no
    // query.
    if (!m_lidos) lerImpostos();
    // The key must be built like the one in lerImpostos, series and number with a bar between
    // them, such as "A|120". An invoice without tax lines gives an empty list and its code columns
    // stay null.
    for (const TnIfImposto& imp : m_impostos.value(n.T(icSERIENS) + u'|' + QString::number(n.I(icNUMERONS)))) {
        auto par = [&](const char* codigo, const char* variacao) {
            t.Set(linha, codigo, imp.Codigo);
            t.Set(linha, variacao, imp.Variacao);
        };
        // A line of type 7 fills the pairs of PIS, COFINS and CSLL at once; types 4, 5 and 6 fill
        // one of them each, and type 3 the IRRF pair.
        if (imp.Tipo == 3) par("CODIGOIMPOSTOIRRF", "VARIACAOIMPOSTOIRRF");
        if (imp.Tipo == 4 || imp.Tipo == 7) par("CODIGOIMPOSTOPIS", "VARIACAOIMPOSTOPIS");
        if (imp.Tipo == 5 || imp.Tipo == 7) par("CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS");
        if (imp.Tipo == 6 || imp.Tipo == 7) par("CODIGOIMPOSTOCSLL", "VARIACAOIMPOSTOCSLL");
    }
}

// The closing split of a posting's nature line; the gathered amounts
// start again.
void TnIntegracaoFiscalExecucao::ajustarIsentasOutras(TnIfTabela& cfop, int linha)
{
    const auto r = AjustarIsentasOutras(Decimal::fromVariant(cfop.Get(linha, "VALORCONTABILIMPOSTO")),
                                        Decimal::fromVariant(cfop.Get(linha, "BASECALCULOIMPOSTO")), m_isentas, m_outras);
    // Without a result the amounts linhaNatureza wrote stay as they are.
    if (r) {
        cfop.Set(linha, "ISENTASIMPOSTO", ifDec(r->Isentas));
        cfop.Set(linha, "OUTRASIMPOSTO", ifDec(r->Outras));
    }
}

// A row without ISS (the service's or the office's) adds its value to the
// exempt or the other amount of its posting.
void TnIntegracaoFiscalExecucao::acumularIsentasOutras(const TnIfNota& n, const Decimal& valor)
{
    // A row whose service has ISS and a rate other than zero is taxed, so it adds nothing to
    // either amount.
    if (n.T(icISS).trimmed() != QLatin1String("0") && !n.D(icALIQISS).isZero()) return;
    if (n.T(icINTEGRACAOFISCAL).trimmed() == QLatin1String("I"))
        m_isentas = m_isentas + valor;
    else
        m_outras = m_outras + valor;
}

namespace {

// The ISS of a product line (`padrao`: the one line of an invoice by its
// standard description).
void ifIssLinha(const TnIfNota& n, const Decimal& valor, bool padrao, bool entrada, const QString& cst, Decimal& base,
                Decimal& aliq, Decimal& iss, Decimal& isentas, Decimal& outras)
{
    base = aliq = iss = isentas = outras = Decimal();
    // These two codes leave base, rate and tax at zero and put the whole value in one of the
    // untaxed amounts.
    if (ifCstIssSemImposto(cst)) {
        if (cst == QLatin1String("8")) isentas = valor;
        else outras = valor;
        return;
    }
    aliq = n.D(icALIQISS);
    const Decimal cem(100);
    if (n.D(icBASEISSRETIDO).sign() > 0) {
        base = padrao && !entrada ? n.D(icBASEISSRETIDO) : n.D(icVALORTOTALSERVNOTAITEM);
        // The tax is worked out from the withheld rate on the base already rounded to cents, so it
        // agrees with the base that is written.
        iss = base.round(2) * n.D(icALIQISSRETIDO) / cem;
    } else if (padrao) {
        // The single line stands for the whole invoice, so the invoice's own base and tax are
        // taken over without a calculation.
        base = n.D(icBASEISS);
        iss = n.D(icVALORISS);
    } else {
        base = n.D(icBASEISS);
        // The base belongs to the invoice while the line is one item of it, so it is capped at the
        // line's value. With a value of 300, a base of 200 at 5 percent gives a tax of 10 and 100
        // in the other amount; a base of 1000 is cut to 300 and leaves 0.
        if (base > valor) base = valor;
        iss = base.round(2) * aliq / cem;
        outras = valor - base;
    }
}

} // namespace

void TnIntegracaoFiscalExecucao::linhaProduto(TnIfTabela& t, const char* chave, const QVariant& valorChave, int empresa,
                                              int estab, int cfop, int seq, const QDate& emissao, int produto,
                                              const QString& unidade, const Decimal& quantidade, const Decimal& valor,
                                              const TnIfNota& item, bool padrao, bool entrada)
{
    const int l = t.Nova();
    auto L = [&](const char* col, const QVariant& v) { t.Set(l, col, v); };
    L("CODIGOEMPRESA", empresa);
    L(chave, valorChave);
    L("CODIGOCFOP", cfop);
    L("SEQ", seq);
    L("CODIGOESTAB", estab);
    L("DATALCTOFIS", emissao);
    L("CODIGOPRODUTO", produto);
    L("CODIGOSITUACAOTRIBUT", 0);
    L("UNIDADEMEDIDA", unidade);
    L("QUANTIDADE", ifDec(quantidade, 4));
    // The quantity must not be zero; both builders replace a zero by 1 before the call. A value of
    // 100 for 3 units gives 33.333333 here, while the total keeps 100.00.
    L("VALORUNITARIO", ifDec(valor / quantidade, 6));
    L("VALORTOTAL", ifDec(valor));
    // Taxes that don't apply to these services are written as zero amounts, because a column left
    // out would be null.
    for (const char* col : {"BASECALCULOICMS", "VALORICMS", "ISENTASICMS", "OUTRASICMS", "BASECALCULOIPI", "VALORIPI",
                            "ISENTASIPI", "OUTRASIPI", "BASECALCULOSUBTRIBUT", "VALORSUBTRIBUT", "VALORDESCONTO", "VALORDESPESA"})
        L(col, ifDec(Decimal()));
    for (const char* col : {"ALIQICMS", "ALIQIPI", "ALIQSUBTRIBUT"}) L(col, ifDec(Decimal(), 4));
    TnIfIss iss;
    ifIssLinha(item, valor, padrao, entrada, m_cstIss, iss.Base, iss.Aliq, iss.Valor, iss.Isentas, iss.Outras);
    gravarIssLinha(t, l, iss);
    L("CSTISS", m_cstIss);
}

int TnIntegracaoFiscalExecucao::linhaNatureza(TnIfTabela& t, const char* chave, const QVariant& valorChave, int empresa,
                                              int estab, int cfop, int tabCtb, const QDate& emissao, const Decimal& contabil,
                                              const TnIfNota& n, bool canceladaComItens)
{
    const int c = t.Nova();
    auto C = [&](const char* col, const QVariant& v) { t.Set(c, col, v); };
    C("CODIGOEMPRESA", empresa);
    C(chave, valorChave);
    C("CODIGOCFOP", cfop);
    // A caller passes 0 to leave the table null, as the incoming side does when the withheld-tax
    // row carries it.
    if (tabCtb != 0) C("CODIGOTABCTBFIS", tabCtb);
    C("TIPOIMPOSTO", 2);
    Decimal aliq, base, valor, isentas, outras;
    const bool integracaoI = n.T(icINTEGRACAOFISCAL).trimmed() == QLatin1String("I");
    const bool integracaoO = n.T(icINTEGRACAOFISCAL).trimmed() == QLatin1String("O");
    if (!canceladaComItens) {
        // The invoice's own ISS base comes first, then the withheld one. With neither, the whole
        // accounting value goes to the other or the exempt amount by the service's "O" or "I", and
        // a service with another mark leaves both at zero.
        if (n.D(icBASEISS).sign() > 0) {
            aliq = n.D(icALIQISSNOTA);
            base = n.D(icBASEISS);
            valor = n.D(icVALORISS);
        } else if (n.D(icBASEISSRETIDO).sign() > 0) {
            aliq = n.D(icALIQISSRETIDO);
            base = n.D(icBASEISSRETIDO);
            valor = n.D(icVALORISSRETIDO);
            if (integracaoI) isentas = contabil;
        } else {
            if (integracaoO) outras = contabil;
            if (integracaoI) isentas = contabil;
        }
    } else if (!ifCstIssSemImposto(m_cstIss)) {
        // Here the base is the full accounting value, whatever base the invoice has, and the tax
        // is the sum of its withheld and its own ISS.
        aliq = n.D(icBASEISSRETIDO).sign() > 0 ? n.D(icALIQISSRETIDO) : n.D(icALIQISS);
        base = contabil;
        valor = n.D(icVALORISSRETIDO) + n.D(icVALORISS);
    } else if (m_cstIss == QLatin1String("8")) {
        isentas = contabil;
    } else {
        outras = contabil;
    }
    C("ALIQIMPOSTO", ifDec(aliq, 4));
    C("BASECALCULOIMPOSTO", ifDec(base));
    C("VALORIMPOSTO", ifDec(valor));
    C("ISENTASIMPOSTO", ifDec(isentas));
    C("OUTRASIMPOSTO", ifDec(outras));
    C("DATALCTOFIS", emissao);
    C("CODIGOESTAB", estab);
    C("VALORCONTABILIMPOSTO", ifDec(contabil));
    C("VALOREXVALORADICIONAL", ifDec(Decimal()));
    // The position lets the builder correct the exempt and other amounts once the items have been
    // gone through.
    return c;
}

// ---------------------------------------------------------------- outgoing

void TnIntegracaoFiscalExecucao::gerarSaidas()
{
    m_geraSaidas = true;
    p.ConfigurarProgressoParcial(p.m_qtdLinhas, QStringLiteral("Gerando Saídas..."));
    const TnCondicao daEmpresa(QStringLiteral("CODIGOEMPRESA = ?"), {m_empresaEscrit});
    int chave = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("LCTOFISSAI"), QStringLiteral("CHAVELCTOFISSAI"), daEmpresa).toInt();
    // Marks where this run begins: gravarLote replaces postings of lower keys and leaves those
    // from this one on. The number must be noted before the first posting takes it.
    m_primeiraSaida = chave;
    const int empresa = m_empresaEscrit, estab = m_estabEscrit;
    abrirNotas();
    // A reference to the member that proximaNota refills, so the same name holds the next invoice
    // at every turn.
    const std::vector<QVariantList>& notas = m_nota;
    while (proximaNota()) {
        // The rows held are those of one invoice, so the range covers the whole vector.
        const size_t i = 0, fim = notas.size();
        const TnIfNota n(notas[i], m_pos);
        const QVariantList& r = notas[i];
        const bool ativa = p.NotaAtiva(r);
        // A cancelled invoice still gets its header and nature line but no product lines.
        const bool itens = p.FGerarItensNota && ativa;
        const Decimal contabil = p.valorContabil(r);
        // Taken off the first product lines further down until it is used up.
        Decimal desconto = p.totalTipo(r, -1);
        const QDate emissao = n.V(icDATAEMISSAONS).toDate();
        const QString serie = p.PegarSerieExportacao(r);
        // The sale is brought down to 1 or 2 here: a value other than 1 counts as a term sale.
        const int cfop = PegarNatureza(n.I(icVISTAPRAZO) == 1 ? 1 : 2, Saida,
                                       p.FEhEscritFloripa ? TnMunicipioEscrit::Florianopolis
                                       : p.FEhEscritSaoBento ? TnMunicipioEscrit::SaoBento
                                                             : TnMunicipioEscrit::Outro,
                                       n.T(icSIGLAESTADOCLIENTE).trimmed(), n.I(icCODIGOMUNICCLIENTE),
                                       p.FNaturezaAVista.toInt(), p.FNaturezaAPrazo.toInt());
        const int tabCtb = p.PegarTabCtbFis(empresa, estab, cfop);
        // May insert a person, so it runs ahead of the header that needs the code.
        const int pessoa = pessoaDaParte(n.V(icCODIGOPESSOA), n.I(icCODIGOCLIENTE), n.T(icINSCRFEDERAL),
                                         n.T(icSIGLAESTADOCLIENTE), true);
        const TnNumeroNota numero = NumeroNotaFiscal(n.I(icNUMERONS), n.T(icNFSENUMERO), cfop);

        const int h = m_sai.Nova();
        auto H = [&](const char* c, const QVariant& v) { m_sai.Set(h, c, v); };
        H("CODIGOEMPRESA", empresa);
        H("CHAVELCTOFISSAI", chave);
        H("CODIGOESTAB", estab);
        H("CODIGOPESSOA", pessoa);
        H("NUMERONF", numero.NumeroNF);
        H("NUMERONFFINAL", numero.NumeroNF);
        if (!numero.ComplHist.isEmpty()) H("COMPLHIST", numero.ComplHist);
        H("ESPECIENF", QStringLiteral("NFS"));
        H("SUBSERIENF", QStringLiteral("RPS"));
        H("SERIENF", serie);
        H("DATALCTOFIS", emissao);
        H("VALORCONTABIL", ifDec(contabil));
        for (const char* c : {"BASECALCULOIPI", "VALORIPI", "ISENTASIPI", "OUTRASIPI", "ACRESCIMOFINANCEIRO"}) H(c, ifDec(Decimal()));
        H("CONTRIBUINTE", n.T(icINSCRESTAD).trimmed().toUpper() == QLatin1String("ISENTO") ? QStringLiteral("0")
                                                                                           : QStringLiteral("1"));
        H("MODALIDADEFRETE", 9);
        H("CODIGOTIPODCTOSINTEGRA", numero.Modelo);
        H("CDMODELO", QString::number(numero.Modelo));
        H("EMITENTENF", QStringLiteral("P"));
        H("SIGLAESTADOORIGEM", n.V(icSIGLAESTADOCLIENTE));
        H("CODIGOMUNICORIGEM", n.V(icCODIGOMUNICCLIENTE));
        H("CANCELADA", ativa ? 0 : 1);
        H("FINALIDADEOPERACAO", QStringLiteral("0"));
        H("MEIOPAGAMENTO", 99);
        H("CDSITUACAO", ativa ? 0 : 2);
        H("CONCILIADA", QStringLiteral("1"));
        H("CODIGOUSUARIO", m_usuario);
        H("DATAHORALCTOFIS", m_agora);
        H("ORIGEMDADO", 1);
        // Outgoing postings are keyed by the invoice's own number, even when an NFS-e number is
        // written in NUMERONF. The key therefore stays the same once that number arrives, and no
        // second origin has to be removed as on the incoming side.
        H("CHAVEORIGEM", ChaveOrigem(n.I(icCODIGOESCRIT), serie, QString::number(n.I(icNUMERONS))));
        linhasIss(m_saiValorIss, "CHAVELCTOFISSAI", chave, empresa, n, false, estab);

        // The nature and ISS line.
        const int c = linhaNatureza(m_saiCfop, "CHAVELCTOFISSAI", chave, empresa, estab, cfop, tabCtb, emissao, contabil, n,
                                    p.FGerarItensNota && !ativa);

        // The withheld taxes.
        Decimal somaRetencao;
        // Bases count as well as values, so an outgoing invoice with a withheld base but no
        // withheld amount still gets its row. The incoming side adds up the values alone.
        for (TnIfColuna col : {icBASEINSS, icVALORINSS, icBASEISSRETIDO, icVALORISSRETIDO, icBASEIRRF, icVALORIRRF, icBASEPIS,
                               icVALORPIS, icBASECOFINS, icVALORCOFINS, icBASECSLL, icVALORCSLL})
            somaRetencao = somaRetencao + n.D(col);
        if (!somaRetencao.isZero()) {
            const int t = m_saiRetido.Nova();
            auto T = [&](const char* col, const QVariant& v) { m_saiRetido.Set(t, col, v); };
            const QDate venc = vencimento(n);
            T("CODIGOEMPRESA", empresa);
            T("CHAVELCTOFISSAI", chave);
            T("CODIGOESTAB", estab);
            T("DATALCTOFIS", emissao);
            T("TIPORETENCAO", 3);
            valoresRetidos(m_saiRetido, t, n);
            for (const char* col : {"CONCILIADA", "SITUACAOPIS", "SITUACAOCOFINS", "SITUACAOCSLL", "SITUACAOIRPJ", "SITUACAOIRRF",
                                    "SITUACAOISSQN"})
                T(col, QStringLiteral("1"));
            T("DATAPREVIRRFIRPJ", venc);
            T("DATAPREVPISCOFINSCSLL", venc);
            T("CODIGOUSUARIO", m_usuario);
            T("DATAHORALCTOFIS", m_agora);
        }

        // The rows of the invoice.
        const QString padrao = n.T(icDESCRPADRAOSERVICOS).trimmed();
        const bool deduzir = n.T(icDEDUZIRRESSARCIMENTOS).trimmed() == QLatin1String("1");
        // Two sequences, because the PIS and COFINS rows are written only when that detail was
        // asked for.
        int seq = 1, seqPisCofins = 1;
        m_isentas = m_outras = Decimal();
        for (size_t k = i; k < fim; ++k) {
            const TnIfNota item(notas[k], m_pos);
            Decimal valorItem = item.D(icVALORTOTALSERVNOTAITEM);
            const TnAliquotasPisCofins regime = aliquotas(emissao);
            if (itens) {
                TnIfProduto prod;
                // Starts as the single line of the invoice: one unit at the full accounting value.
                // An invoice without a standard description replaces these by the item's own.
                Decimal quantidade(1), valorLinha = contabil;
                QString unidade = QStringLiteral("UN");
                if (!padrao.isEmpty()) {
                    prod = produto(empresa, n.T(icDESCRPADRAOSERVICOS), unidade, regime);
                } else {
                    // A row without a service code, or one of type 2 when those are deducted, gets
                    // no product line; its value goes to the exempt or other amount.
                    if (item.I(icCODIGOSERVICOESCRIT) == 0 || (item.I(icTIPOSERVICO) == 2 && deduzir)) {
                        acumularIsentasOutras(item, valorItem);
                        continue;
                    }
                    // A discount of 150 over items of 100, 80 and 50 uses up the first, which gets
                    // no line, and leaves 50; the second becomes a line of 30 and the third keeps
                    // its 50.
                    valorItem = valorItem - desconto;
                    if (valorItem.sign() <= 0) {
                        // The item's full value comes off the discount here, since valorItem has
                        // already been reduced.
                        desconto = desconto - item.D(icVALORTOTALSERVNOTAITEM);
                        continue;
                    }
                    desconto = Decimal();
                    if (!item.T(icUNIDSERVICOESCRIT).trimmed().isEmpty()) unidade = item.T(icUNIDSERVICOESCRIT);
                    prod = produto(empresa, item.T(icDESCRSERVICOESCRIT), unidade, regime);
                    quantidade = item.D(icQTDADESERVNOTAITEM);
                    // A zero quantity would be the divisor of the unit price in linhaProduto.
                    if (quantidade.isZero()) quantidade = Decimal(1);
                    valorLinha = valorItem;
                }
                linhaProduto(m_saiProduto, "CHAVELCTOFISSAI", chave, empresa, estab, cfop, seq++, emissao, prod.Codigo, unidade,
                             quantidade, valorLinha, item, !padrao.isEmpty(), false);
                if (m_detalharPisCofins) {
                    // A product rate of 0 counts as a rate; the regime's is used just when the
                    // column is null.
                    const Decimal aliqPis = prod.AliqPisSai.isNull() ? regime.Pis : Decimal::fromVariant(prod.AliqPisSai);
                    const Decimal aliqCofins =
                        prod.AliqCofinsSai.isNull() ? regime.Cofins : Decimal::fromVariant(prod.AliqCofinsSai);
                    // The base is rounded before the tax is worked out, so the tax agrees with the
                    // base written: 1000.00 at 1.65 percent gives 16.50.
                    const Decimal b = valorLinha.round(2);
                    const int pc = m_saiPisCofins.Nova();
                    auto P = [&](const char* col, const QVariant& v) { m_saiPisCofins.Set(pc, col, v); };
                    P("CODIGOEMPRESA", empresa);
                    P("CHAVELCTOFISSAI", chave);
                    P("SEQ", seqPisCofins++);
                    P("CODIGOESTAB", estab);
                    P("DATALCTOFIS", emissao);
                    P("CODIGOPRODUTO", prod.Codigo);
                    P("CODIGOCFOP", cfop);
                    P("RECEITAPISCOFINS", ifDec(b));
                    P("BASECALCULOPISCOFINS", ifDec(b));
                    P("QUANTIDADE", ifDec(Decimal(), 4));
                    P("CDSITUATRIBUTPIS", prod.CstSaida);
                    P("CDSITUATRIBUTCOFINS", prod.CstCofinsSaida);
                    P("ALIQPIS", ifDec(aliqPis, 4));
                    P("VALORPIS", ifDec(b * aliqPis / Decimal(100)));
                    P("ALIQCOFINS", ifDec(aliqCofins, 4));
                    P("VALORCOFINS", ifDec(b * aliqCofins / Decimal(100)));
                    P("TIPODEBITO", prod.TipoDebito);
                    P("TIPODEBITOPIS", prod.TipoDebito);
                }
                if (!padrao.isEmpty()) {
                    // Replaces what was gathered: a service without a rate makes the whole invoice
                    // exempt before the split.
                    if (n.D(icALIQISS).isZero()) m_isentas = contabil;
                    // The one line covers the whole invoice, so its remaining rows are passed
                    // over; going on would repeat it for each item.
                    break;
                }
            }
            acumularIsentasOutras(item, valorItem);
        }
        // Needs the amounts of the whole loop. With the codes "8" and "9" the nature line stays as
        // linhaNatureza wrote it.
        if (itens && !ifCstIssSemImposto(m_cstIss)) ajustarIsentasOutras(m_saiCfop, c);
        m_isentas = m_outras = Decimal();
        ++chave;
        p.IncProgressoParcial(int(fim - i));
        // Comes last, because a full batch is written here and the row positions of this invoice
        // end with it.
        notaConstruida();
    }
}

// ---------------------------------------------------------------- incoming

void TnIntegracaoFiscalExecucao::gerarEntradas()
{
    m_geraEntradas = true;
    p.ConfigurarProgressoParcial(p.m_qtdLinhas, QStringLiteral("Gerando Entradas..."));
    const QSqlRecord& escrit = p.m_escritorio;
    const int codigoEscrit = escrit.value(QStringLiteral("CODIGOESCRIT")).toInt();
    // The office's link is the one it keeps as a financial person: it
    // follows the registration the office's person is made with (its own as
    // a financial person, in the state of its default address), like every
    // financial person's link. An office that is no financial person is
    // looked for by its establishment's registration.
    const bool pessoaFin = !escrit.value(QStringLiteral("CODIGOPESSOAFINESCRIT")).isNull();
    const QString ufPessoaFin = escrit.value(QStringLiteral("SIGLAESTADOPESSOAFIN")).toString().trimmed();
    // The office is the other party of each incoming posting, so its person is found or made once
    // before the loop. The null in front skips the direct link and leads to the search by
    // registration.
    const int pessoa = pessoaDaParte(
        QVariant(), codigoEscrit,
        escrit.value(pessoaFin ? QStringLiteral("INSCFEDERALPESSOAFIN") : QStringLiteral("INSCRFEDERAL")).toString(),
        pessoaFin && !ufPessoaFin.isEmpty() ? ufPessoaFin : m_estadoEscrit, false);
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select VENCIMENTOIRRF, VENCIMENTOPISCOFINSCSLL from OPCAOSISTEMA "
                                                           "order by CODIGOOPCAOSISTEMA"));
        // Without an options row both flags stay false and the due date is used for the withheld
        // taxes.
        if (q.next()) {
            m_vencIrrfEmissao = q.value(0).toInt() == 1;
            m_vencPisEmissao = q.value(1).toInt() == 1;
        }
    }
    std::vector<TTarvoDPExportFinFiscal::TnEmpresaDestino>& destinos = p.m_destinos;
    // The first keys are noted before the loop moves the counters on; they part the postings in
    // place from those of this run.
    for (const auto& d : destinos) {
        m_primeiraEntrada.insert(d.CodigoEmpresa, d.ChaveLcto);
        m_primeiroRetido.insert(d.CodigoEmpresa, d.ChaveLctoRetido);
    }
    abrirNotas();
    const std::vector<QVariantList>& notas = m_nota;
    while (proximaNota()) {
        // Counts the invoice before it is built, so a batch written here holds the earlier ones
        // complete. Placed at the top, it also counts the invoices that one of the tests below
        // skips.
        notaConstruida();
        const size_t inicio = 0, fim = notas.size();
        const TnIfNota n(notas[inicio], m_pos);
        const QVariantList& r = notas[inicio];
        p.IncProgressoParcial(int(fim - inicio));
        // A cancelled invoice gives no incoming posting, unlike the outgoing side, which writes it
        // marked as cancelled.
        if (!p.NotaAtiva(r)) continue;
        const int empresa = n.I(icCODIGOEMPRESA), estab = n.I(icCODIGOESTAB);
        if (empresa == 0 || estab == 0) {
            // The message is given once for each item row of the invoice.
            for (size_t k = inicio; k < fim; ++k)
                p.Msg(ntMsgErro, QStringLiteral("NF: %1 Série: %2 - O cadastro do cliente %3(%4) está incompleto(Empresa/Filial). "
                                                "Verifique!")
                                     .arg(n.T(icNUMERONS), n.T(icSERIENS), n.T(icCODIGOCLIENTE), n.T(icRAZAOSOCIALCLIENTE)));
            continue;
        }
        auto destino = std::find_if(destinos.begin(), destinos.end(),
                                    [empresa](const auto& d) { return d.CodigoEmpresa == empresa; });
        // A client company that isn't among the destinations is passed over without a message, and
        // one that was already reported isn't reported again.
        if (destino == destinos.end() || destino->Msg) continue;
        if (!destino->CfgFiscal) {
            p.Msg(ntMsgAviso, QStringLiteral("Empresa/Filial: %1/%2 não configurada no Fiscal!").arg(empresa).arg(estab));
            destino->Msg = true;
            continue;
        }
        Decimal retido;
        for (TnIfColuna col : {icVALORINSS, icVALORISSRETIDO, icVALORIRRF, icVALORCSLL, icVALORPIS, icVALORCOFINS})
            retido = retido + n.D(col);
        const bool temRetencao = !retido.isZero();
        // With this option an invoice is posted just when one of its withheld values counts.
        if (m_somenteRetencao && !temRetencao) continue;

        const Decimal contabil = p.valorContabil(r);
        const QDate emissao = n.V(icDATAEMISSAONS).toDate();
        const QString serie = p.PegarSerieExportacao(r);
        // An incoming posting has no table of its own by municipality, so this comes down to the
        // cash or the term nature given; the client's place is passed empty.
        const int cfop = PegarNatureza(n.I(icVISTAPRAZO) == 1 ? 1 : 2, Entrada, TnMunicipioEscrit::Outro, QString(), 0,
                                       p.FNaturezaAVista.toInt(), p.FNaturezaAPrazo.toInt());
        const int tabCtb = p.PegarTabCtbFis(empresa, estab, cfop);
        const TnNumeroNota numero = NumeroNotaFiscal(n.I(icNUMERONS), n.T(icNFSENUMERO), cfop);
        const QString chaveOrigem = ChaveOrigem(n.I(icCODIGOESCRIT), serie, QString::number(numero.NumeroNF));
        // The key above is built on the NFS-e number, so a posting made before that number came
        // has another key. It is noted here to be removed too, or the invoice would stand twice in
        // the client's company.
        if (!n.T(icNFSENUMERO).trimmed().isEmpty())
            m_origensAntigas.append({empresa, ChaveOrigem(n.I(icCODIGOESCRIT), serie, QString::number(n.I(icNUMERONS)))});
        // The counter belongs to the destination of the process, so each company keeps its own run
        // of keys.
        const qint64 chave = destino->ChaveLcto++;

        const int h = m_ent.Nova();
        auto H = [&](const char* c, const QVariant& v) { m_ent.Set(h, c, v); };
        H("CODIGOEMPRESA", empresa);
        H("CHAVELCTOFISENT", chave);
        H("CODIGOESTAB", estab);
        H("CODIGOPESSOA", pessoa);
        H("NUMERONF", numero.NumeroNF);
        if (!numero.ComplHist.isEmpty()) H("COMPLHIST", numero.ComplHist);
        H("ESPECIENF", QStringLiteral("NFS"));
        H("SUBSERIENF", QStringLiteral("RPS"));
        H("SERIENF", serie);
        H("DATALCTOFIS", emissao);
        H("DATAEMISSAO", emissao);
        H("VALORCONTABIL", ifDec(contabil));
        for (const char* c : {"BASECALCULOIPI", "VALORIPI", "ISENTASIPI", "OUTRASIPI", "BASECALCULOFUNRURAL", "VALORFUNRURAL"})
            H(c, ifDec(Decimal()));
        H("ALIQFUNRURAL", ifDec(Decimal(), 4));
        H("SIGLAESTADOORIGEM", n.V(icSIGLAESTADOCLIENTE));
        H("INDPAGTO", 2);
        H("MODALIDADEFRETE", 9);
        H("CODIGOTIPODCTOSINTEGRA", numero.Modelo);
        H("CDMODELO", QString::number(numero.Modelo));
        H("EMITENTENF", QStringLiteral("T"));
        H("CANCELADA", n.T(icCANCELADANS).trimmed().toInt());
        H("CDSITUACAO", 0);
        H("FINALIDADEOPERACAO", QStringLiteral("0"));
        H("MEIOPAGAMENTO", 99);
        H("CONCILIADA", QStringLiteral("1"));
        H("CODIGOUSUARIO", m_usuario);
        H("DATAHORALCTOFIS", m_agora);
        H("ORIGEMDADO", 1);
        H("CHAVEORIGEM", chaveOrigem);
        linhasIss(m_entValorIss, "CHAVELCTOFISENT", chave, empresa, n, true, estab);

        // With withheld taxes the accounting table goes to the withheld-tax row below, and the
        // nature line gets none.
        const int c = linhaNatureza(m_entCfop, "CHAVELCTOFISENT", chave, empresa, estab, cfop, temRetencao ? 0 : tabCtb, emissao,
                                    contabil, n, false);

        if (temRetencao) {
            // The withheld row has a key sequence of its own and points to its posting through
            // CHAVELCTOFISENT.
            const qint64 chaveRetido = destino->ChaveLctoRetido++;
            const int t = m_entRetido.Nova();
            auto T = [&](const char* col, const QVariant& v) { m_entRetido.Set(t, col, v); };
            T("CODIGOEMPRESA", empresa);
            T("CHAVELCTOFISENTRETIDO", chaveRetido);
            T("CHAVELCTOFISENT", chave);
            T("CODIGOPESSOA", pessoa);
            T("NUMERONF", numero.NumeroNF);
            T("ESPECIENF", QStringLiteral("NFS"));
            T("SERIENF", serie);
            T("DATALCTOFIS", emissao);
            T("DATAEMISSAO", emissao);
            T("VALORCONTABIL", ifDec(contabil));
            T("CODIGOESTAB", estab);
            T("CODIGOCFOP", cfop);
            if (tabCtb != 0) T("CODIGOTABCTBFIS", tabCtb);
            linhasIss(m_entRetidoValorIss, "CHAVELCTOFISENTRETIDO", chaveRetido, empresa, n, true, estab);
            valoresRetidos(m_entRetido, t, n);
            T("APURADOIRRF", QStringLiteral("0"));
            T("TIPORETPISCOFINSCSLL", 1);
            T("APURADOPISCOFINSCSLL", QStringLiteral("0"));
            const QDate venc = vencimento(n);
            // The system options choose the emission date or the due date, separately for IRRF and
            // for the three contributions.
            T("DATAPGTOPISCOFINSCSLL", m_vencPisEmissao ? emissao : venc);
            T("DATAIRRF", m_vencIrrfEmissao ? emissao : venc);
            T("CONCILIADA", QStringLiteral("1"));
            T("CODIGOUSUARIO", m_usuario);
            T("DATAHORALCTOFIS", m_agora);
            T("ORIGEMDADO", 1);
            T("CHAVEORIGEM", chaveOrigem);
            T("APURADOIRPJ", QStringLiteral("0"));
        }

        // The rows of the invoice: product lines and the exempt and other
        // amounts; what negative items leave is carried within the invoice.
        const QString padrao = n.T(icDESCRPADRAOSERVICOS).trimmed();
        const bool deduzir = n.T(icDEDUZIRRESSARCIMENTOS).trimmed() == QLatin1String("1");
        int seq = 1;
        // Items of -30 and 100: the first gets no line and leaves 30 to carry, so the second
        // becomes a line of 70. What is left after the last item is dropped with the invoice.
        Decimal carregado;
        m_isentas = m_outras = Decimal();
        for (size_t k = inicio; k < fim; ++k) {
            const TnIfNota item(notas[k], m_pos);
            if (p.FGerarItensNota) {
                Decimal valorItem = item.D(icVALORTOTALSERVNOTAITEM);
                if (!padrao.isEmpty()) {
                    const TnIfProduto prod = produto(empresa, n.T(icDESCRPADRAOSERVICOS), QStringLiteral("UN"), aliquotas(emissao));
                    linhaProduto(m_entProduto, "CHAVELCTOFISENT", chave, empresa, estab, cfop, seq++, emissao, prod.Codigo,
                                 QStringLiteral("UN"), Decimal(1), contabil, n, true, true);
                    // A standard description without a rate makes the whole accounting value
                    // exempt for the closing split.
                    if (n.D(icALIQISS).isZero()) m_isentas = contabil;
                    break;
                }
                // A row without a service code, or a deducted one, gets no product line but still
                // reaches the exempt and other amounts below.
                if (item.I(icCODIGOSERVICOESCRIT) != 0 && !(item.I(icTIPOSERVICO) == 2 && deduzir)) {
                    valorItem = valorItem - carregado;
                    if (valorItem.sign() <= 0) {
                        // The item's value is taken off the amount carried: a negative item raises
                        // it, and a positive one too small to cover it lowers it.
                        carregado = carregado - item.D(icVALORTOTALSERVNOTAITEM);
                        continue;
                    }
                    carregado = Decimal();
                    const QString unidade = item.T(icUNIDSERVICOESCRIT).trimmed().isEmpty() ? QStringLiteral("UN")
                                                                                            : item.T(icUNIDSERVICOESCRIT);
                    const TnIfProduto prod = produto(empresa, item.T(icDESCRSERVICOESCRIT), unidade, aliquotas(emissao));
                    Decimal quantidade = item.D(icQTDADESERVNOTAITEM);
                    if (quantidade.isZero()) quantidade = Decimal(1);
                    linhaProduto(m_entProduto, "CHAVELCTOFISENT", chave, empresa, estab, cfop, seq++, emissao, prod.Codigo, unidade,
                                 quantidade, valorItem, item, false, true);
                }
            } else if (!padrao.isEmpty()) {
                if (n.D(icALIQISS).isZero()) m_isentas = contabil;
                break;
            }
            // Adds the item's full value, without what was carried into its product line. An item
            // used up by the amount carried has already left the loop's turn and adds nothing.
            acumularIsentasOutras(item, item.D(icVALORTOTALSERVNOTAITEM));
        }
        // The split is made for invoices with product lines; otherwise the amounts of
        // linhaNatureza stand.
        if (p.FGerarItensNota && !ifCstIssSemImposto(m_cstIss)) ajustarIsentasOutras(m_entCfop, c);
        m_isentas = m_outras = Decimal();
    }
}

// ---------------------------------------------------------------- reading

void TnIntegracaoFiscalExecucao::abrirNotas()
{
    // Each builder calls this first, so when both run the outgoing side starts from the first
    // invoice again and not from where the incoming side ended.
    m_nota.clear();
    m_bloco.clear();
    m_posBloco = 0;
    m_apos.reset();
    m_inicioBloco.reset();
    m_faixaBloco.reset();
    m_fimSelecao = false;
    m_impostos.clear();
    m_lidos = false;
}

bool TnIntegracaoFiscalExecucao::lerBloco()
{
    m_bloco.clear();
    m_posBloco = 0;
    // The tax lines read are of the block before.
    m_impostos.clear();
    m_lidos = false;
    // Goes on to the next range when the rows of one were all skipped, so an empty block isn't
    // taken for the end of the selection.
    while (!m_fimSelecao) {
        if (!m_apos) {
            // The first block starts right before the selection's first
            // invoice (the numbers are whole), so that every block is read
            // from its key in the key's index.
            const auto primeira = p.chaveAdiante(std::nullopt, 1);
            if (!primeira) {
                m_fimSelecao = true;
                break;
            }
            // The lower key is left out of the range read, so one less than the first number lets
            // the first invoice in: 120 gives 119.
            m_apos = TTarvoDPExportFinFiscal::TnChaveNota{primeira->first, primeira->second - 1};
        }
        // The block: the invoices after the last one read up to the key a
        // block ahead (the rest of the selection when fewer follow), so
        // that each read sorts no more than its own rows.
        const auto ate = p.chaveAdiante(m_apos, kIfNotasPorBloco);
        QSqlQuery q = p.abrirNotas(m_apos, ate, TTarvoDPExportFinFiscal::TnColunasNotas::Integracao);
        const QSqlRecord layout = q.record();
        // Positions come from the record of this very query, which keeps the enumeration free of
        // the order of its columns.
        for (int c = 0; c < icTotal; ++c) m_pos[c] = layout.indexOf(QString::fromLatin1(kIfNomes[c]));
        const int colunas = layout.count();
        // The clients without a municipality were warned of before.
        const int munic = p.m_posNota.Munic;
        while (q.next()) {
            if (q.isNull(munic)) continue;
            QVariantList r;
            r.reserve(colunas);
            // The rows are copied out whole, because building the postings runs other queries on
            // the same connection.
            for (int c = 0; c < colunas; ++c) r.append(q.value(c));
            m_bloco.push_back(std::move(r));
        }
        q.finish();
        // Noted before m_apos moves on: lerImpostos reads the tax lines of exactly this range.
        m_inicioBloco = m_apos;
        m_apos = ate;
        // No key a block ahead means that this range ran to the end of the selection.
        m_fimSelecao = !ate;
        m_faixaBloco = ate;
        if (!m_bloco.empty()) return true;
    }
    return false;
}

bool TnIntegracaoFiscalExecucao::proximaNota()
{
    m_nota.clear();
    // The next block is read just when the current one is used up. Blocks end at an invoice's key,
    // so the rows of one invoice aren't parted between two of them.
    if (m_posBloco >= m_bloco.size() && !lerBloco()) return false;
    const TnIfNota a(m_bloco[m_posBloco], m_pos);
    // The key is copied out before the loop moves the row away; the reader would otherwise look at
    // an emptied row.
    const int escrit = a.I(icCODIGOESCRIT), numero = a.I(icNUMERONS);
    const QString serie = a.T(icSERIENS);
    do {
        // Rows are moved and not copied, which is why the block can't be gone through a second
        // time.
        m_nota.push_back(std::move(m_bloco[m_posBloco++]));
    } while (m_posBloco < m_bloco.size() && [&] {
        const TnIfNota b(m_bloco[m_posBloco], m_pos);
        return b.I(icCODIGOESCRIT) == escrit && b.T(icSERIENS) == serie && b.I(icNUMERONS) == numero;
    }());
    return true;
}

// ---------------------------------------------------------------- writing

void TnIntegracaoFiscalExecucao::notaConstruida()
{
    if (++m_notasNoLote >= kIfNotasPorLote) gravarLote();
}

void TnIntegracaoFiscalExecucao::gravarLote()
{
    try {
        auto origens = [](const TnIfTabela& t, const QHash<int, qint64>& primeiras, const QList<TnOrigemLancamento>& antigas) {
            QList<TnOrigemLancamento> l;
            // The keys are read from the rows still held, so this has to come before Gravar
            // empties the tables.
            for (int i = 0; i < t.Count(); ++i) {
                const int empresa = t.Get(i, "CODIGOEMPRESA").toInt();
                // The limit is the company's first key of this run. With 501 as the first, an
                // earlier posting of key 480 goes, while one written by a previous batch stays
                // even if its origin is the same.
                l.append({empresa, t.Get(i, "CHAVEORIGEM").toString(), primeiras.value(empresa)});
            }
            for (const TnOrigemLancamento& o : antigas) l.append({o.CodigoEmpresa, o.ChaveOrigem, primeiras.value(o.CodigoEmpresa)});
            return l;
        };
        // The old postings go before the new rows are inserted. The keys used before the NFS-e
        // number came count for the incoming postings and their withheld rows alone.
        RemoverLancamentosAnteriores(origens(m_ent, m_primeiraEntrada, m_origensAntigas),
                                     origens(m_entRetido, m_primeiroRetido, m_origensAntigas),
                                     origens(m_sai, {{m_empresaEscrit, m_primeiraSaida}}, {}));
        m_origensAntigas.clear();
        // Each header table stands ahead of its detail tables, and Gravar follows this order.
        for (TnIfTabela* t : {&m_sai, &m_saiValorIss, &m_saiCfop, &m_saiRetido, &m_saiProduto, &m_saiPisCofins, &m_ent,
                              &m_entValorIss, &m_entCfop, &m_entRetido, &m_entRetidoValorIss, &m_entProduto})
            t->Gravar(p);
    } catch (const std::exception& e) {
        // Gives failures of the removal and of the inserts one type, so Executar answers both with
        // the cancellation text.
        throw EnIfGravacao{QString::fromUtf8(e.what())};
    }
    m_notasNoLote = 0;
}

void TnIntegracaoFiscalExecucao::Executar()
{
    const QString movimento = p.Param(QStringLiteral("pMovimento")).GetAsString();
    p.SetProgressoVisivel(true);
    // Hides the progress on each way out, the exceptions included.
    const auto esconder = qScopeGuard([this] { p.SetProgressoVisivel(false); });
    // All or nothing: the batches are written inside one transaction.
    auto& con = nDMConexao();
    // A failure of the rollback is swallowed here so that it can't take the place of the error
    // that led to it.
    auto desfazer = [&con] {
        try {
            con.RollBack();
        } catch (...) {
        }
    };
    con.StartTransaction();
    try {
        // The parameter may name both movements. Incoming postings are built first, and both sides
        // share the batches and the transaction.
        if (movimento.contains(u'1')) gerarEntradas();
        if (movimento.contains(u'2')) gerarSaidas();
        p.ConfigurarProgressoParcial(1, QStringLiteral("Gravando Lançamentos..."));
        // Writes what the last batch holds below its limit; without it up to 255 invoices would be
        // missing. It must stand before the commit.
        gravarLote();
        con.Commit();
    } catch (const EnIfGravacao& e) {
        desfazer();
        // The report follows the rollback and shows what Gravar and produto registered on the way.
        p.RelatorioErros();
        throw EnException(kIfCancelado + QStringLiteral("\r\n") + e.Mensagem);
    } catch (...) {
        // Other failures, such as the Abort for a person without an address, pass on unchanged
        // once the transaction is undone, and the persons and products made so far go with it.
        desfazer();
        throw;
    }
    p.IncProgressoParcial();
    p.RelatorioErros();
    // Counts the header rows written, which is the number of postings and not of table rows.
    if (m_geraSaidas) p.Msg(ntMsgConfirmacao, QStringLiteral("Registros gerados nas saídas: %1").arg(m_sai.Gravadas()));
    if (m_geraEntradas) p.Msg(ntMsgConfirmacao, QStringLiteral("Registros gerados nas entradas: %1").arg(m_ent.Gravadas()));
}

void TTarvoDPExportFinFiscal::IntegracaoFiscal()
{
    // The object lives for this one call, so the next run starts with empty caches and asks for
    // its numbers anew.
    TnIntegracaoFiscalExecucao(*this).Executar();
}
