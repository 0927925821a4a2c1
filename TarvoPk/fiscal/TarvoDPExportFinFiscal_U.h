#pragma once
// Hands the service invoices of one office and period to the fiscal module:
// as four text files for its import (Cliente.txt, Nota.txt, Servico.txt and
// NotaItem.txt), or as fiscal postings written into its tables. This unit
// holds what both modes share (parameters, the office's company, the
// selection of the invoices with their clients, the refund, bonus and
// carried-credit totals, the natures' fiscal accounting tables) and the
// files.
#include "registration/nDMPowerParam.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class TnClientDataSet;

class TTarvoDPExportFinFiscal : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    // The files are written outside the database.
    bool SomenteConsulta() const override { return true; }

    // Enabling and requiring of the parameters that hang on a switch.
    void ParamChange(TnParamItem& p);

    // The fiscal accounting table of a nature of (company, establishment);
    // raises "Natureza não existente no destino! ..." when there is none.
    int PegarTabCtbFis(int empresa, int estab, int cfop) const;
    // Of a row of the selection: a record copied or the query standing on
    // it (QSqlRecord or QSqlQuery).
    // The series written for the current invoice.
    template <class Linha> QString PegarSerieExportacao(const Linha& linha) const;
    template <class Linha> bool NotaAtiva(const Linha& linha) const;
    void RegistrarErro(const QString& mensagem);
    // A query into a client dataset owned by the caller (free it with
    // DestruirSQL); a row the database refuses when its changes are written
    // is registered as an error and skipped.
    TnClientDataSet* AbrirConsulta(const QString& sql, const QVariantList& valores = {}, bool editavel = false);
    // The errors registered during the run, under the office.
    void RelatorioErros();
    const QStringList& ListaErro() const { return FListaErro; }
    bool PossuiErro() const { return FPossuiErro; }
    bool EhEscritFloripa() const { return FEhEscritFloripa; }
    bool EhEscritSaoBento() const { return FEhEscritSaoBento; }
    // A destination company of the incoming postings: its fiscal
    // configuration and its next posting keys.
    struct TnEmpresaDestino {
        int CodigoEmpresa = 0, CodigoEstab = 0;
        qint64 ChaveLcto = 0, ChaveLctoRetido = 0;
        bool CfgFiscal = false, Msg = false;
    };
    // In company and establishment order.
    const std::vector<TnEmpresaDestino>& EmpresasDestino() const { return m_destinos; }
    // The clients' municipalities ("state|code"), in the order met.
    const QStringList& MunicipiosClientes() const { return m_municipios; }
    // The CST ISS button: the code chosen becomes the text of pCSTISS.
    void DoCstIssButtonClick();

private:
    friend class TnIntegracaoFiscalExecucao;
    // The postings written into the fiscal module's tables.
    void IntegracaoFiscal();
    // The total of an invoice's items of a service type (2, -1 or -2).
    template <class Linha> Decimal totalTipo(const Linha& r, int tipo) const;
    void gerarEscritorio();
    void validarNaturezasEscrit();
    // A destination company of the incoming postings, with its fiscal
    // configuration, natures and next keys (once).
    void anotarDestino(int empresa, int estab);
    void carregarNaturezas(int empresa, int estab, const QList<int>& naturezas);
    // The columns of the selection's rows read: the keys, client and
    // company only (a pass that counts the rows and notes the companies and
    // municipalities), those of the postings, or those of the files.
    enum class TnColunasNotas { Percurso, Integracao, Arquivos };
    // The selected invoices' rows (one per item, in invoice order), read
    // forward only; with `apos`, only those of invoices after that (series,
    // number); with `ate`, only those up to that one.
    using TnChaveNota = std::pair<QString, int>;
    QSqlQuery abrirNotas(const std::optional<TnChaveNota>& apos = std::nullopt,
                         const std::optional<TnChaveNota>& ate = std::nullopt,
                         TnColunasNotas colunas = TnColunasNotas::Arquivos);
    // The key of the `n`-th selected invoice after `apos` (from the first
    // with none); none when fewer follow.
    std::optional<TnChaveNota> chaveAdiante(const std::optional<TnChaveNota>& apos, int n) const;
    // The condition "(series, number) after `apos` and up to `ate`" on the
    // invoice table of alias `tabela`, its values added (empty: none).
    static QString faixaNotas(const QString& tabela, const std::optional<TnChaveNota>& apos,
                              const std::optional<TnChaveNota>& ate, QVariantList& valores);
    // The selection's conditions (from " where"), their values added;
    // `aposChave`: the read starts after a key of the selection.
    QString filtroNotas(QVariantList& valores, bool aposChave = false) const;
    // The number of rows proximaNota gives.
    int contarNotas() const;
    // Moves to the next row of a client with a municipality; the clients
    // without one are kept for avisarSemEndereco.
    bool proximaNota(QSqlQuery& q);
    void avisarSemEndereco();
    void avisarSemNotas();
    // One forward pass over the selection: its clients without a
    // municipality warned of, the destination companies (with `destinos`)
    // and the clients' municipalities noted; the number of its rows.
    int percorrerNotas(bool destinos);
    void gerarValoresRessarcDescNotas();
    QList<int> listaNaturezas(int tipo);
    template <class Linha> Decimal valorContabil(const Linha& r) const;
    void exportarArquivo();
    QString FPastaDestino() const;

    QStringList FListaErro;
    bool FPossuiErro = false;
    bool FGerarItensNota = false;
    bool FEhEscritSaoBento = false;
    bool FEhEscritFloripa = false;
    bool FTrocarSerie = false;
    QString FNovaSerie;
    QString FSerieNS;
    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal;
    QString FNaturezaAVista, FNaturezaAPrazo;
    bool m_temEscritorio = false;
    QSqlRecord m_escritorio;
    // The rows of the selection (one per item) the postings go over.
    int m_qtdLinhas = 0;
    // The positions, in the selection's rows (one layout), of the columns
    // read row by row.
    struct TnPosNota {
        int Serie = -1, Numero = -1, Cancelada = -1, ValorBruto = -1, Deduzir = -1, Somar = -1, Empresa = -1, Estab = -1,
            Estado = -1, Munic = -1, Cliente = -1, RazaoSocial = -1;
    } m_posNota;
    // The clients without a municipality met, in their order.
    QStringList m_semEndereco;
    QSet<QString> m_semEnderecoVistos;
    struct TnChaveTotal {
        QString Serie;
        int Numero = 0, Tipo = 0;
        bool operator==(const TnChaveTotal&) const = default;
        friend size_t qHash(const TnChaveTotal& k, size_t seed = 0) { return qHashMulti(seed, k.Serie, k.Numero, k.Tipo); }
    };
    // (series, number, service type) -> total of the items.
    QHash<TnChaveTotal, Decimal> m_totais;
    // (company, establishment, nature) -> fiscal accounting table.
    QHash<QString, int> m_tabCtb;
    std::vector<TnEmpresaDestino> m_destinos;
    QStringList m_municipios;
};
