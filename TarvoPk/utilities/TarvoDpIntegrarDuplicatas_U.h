#pragma once
// Carries the payables, receivables, payments and receipts of one office
// and period into the duplicates of the fiscal module (DUPLICATAENT,
// DUPLICATASAI with their instalments and payments), each kind in a phase
// of its own written in one transaction: payables, receivables, payments,
// receipts, in this order. Every row written has origin 3; a document the
// fiscal user entered by hand is left out and reported. The financial
// person of each movement is first linked to a fiscal person (PESSOA),
// found by tax id and state or created.
#include "registration/nDMPowerParam.h"
#include "core/Decimal.h"
#include "data/nBlockCommand.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// One duplicate instalment to write.
struct TnInsDuplicata {
    int CODIGOEMPRESA = 0;
    int CODIGOPESSOA = 0;
    int CODIGOESTAB = 0;
    QString INDTITULO = QStringLiteral("00");
    QDate DATALCTOFIS;
    int CODIGOUSUARIO = 0;
    QString NUMERODUPLICATA;  // right-aligned in 25 characters
    QString NUMEROPARCELA;
    QDate DATAVENCIMENTO;
    QDateTime DATAHORALCTOFIS;
    QString ORIGEMDADO = QStringLiteral("3");
    Decimal VALORPARCELA;
    int SITUACAO = 1;
};
struct TnInsDuplicataEnt : TnInsDuplicata {
    qint64 CHAVELCTOFISENT = 0;
    // The payable it is written from (office and payable header), kept on
    // the duplicate; 0 for none (the office's own receivables, or a
    // supplier's payables that share the number in the run).
    int CODIGOESCRITORIGEM = 0;
    int CODIGOPAGARCABORIGEM = 0;
};
struct TnInsDuplicataSai : TnInsDuplicata {
    QString CHAVELCTOFISSAI;
    Decimal VALORBRUTO;
    QString NFSENUMERO;
};

// One payment of an instalment to write.
struct TnInsDuplicataPgto {
    int CODIGOEMPRESA = 0;
    int CODIGOESTAB = 0;
    QDate DATALCTOFIS;
    int CODIGOUSUARIO = 0;
    QString NUMEROPARCELA;
    QDateTime DATAHORALCTOFIS;
    QString ORIGEMDADO = QStringLiteral("3");
    int SEQ = 0;
    QDate DATAPGTO;
    Decimal VALORTARIFA, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO;
};
struct TnInsDuplicataEntPgto : TnInsDuplicataPgto {
    int CODIGOPESSOA = 0;
    int CHAVEDUPLICATAENT = 0;
    QString NUMERODUPLICATAENT;
};
struct TnInsDuplicataSaiPgto : TnInsDuplicataPgto {
    Decimal VALORPARCELA, VALORBRUTO;
    int CHAVEDUPLICATASAI = 0;
    QString NUMERODUPLICATASAI;
    QString CHAVELCTOFISSAI;
};

// The key by which a document is matched with its fiscal posting.
// A payable about to be integrated: its company, the person its supplier
// stands for now, the supplier and the number as stored; its office and
// payable header (0 for none: the office's own receivables).
struct TnIdDocEnt {
    int Empresa = 0;
    int Pessoa = 0;
    int Fin = 0;
    QString Numero;
    int Escrit = 0;
    int Cab = 0;
};

struct TnRecLctoFis {
    int CodigoEmpresa = 0, CodigoPessoa = 0, CodigoEstab = 0, NumeroNF = 0;
    QString SerieNF;
};

class TTarvoDpIntegrarDuplicatas : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    // A period whose final date comes before its initial one is refused,
    // naming the final date.
    void ValidarDado() override;
    void Executar() override;
    // Each phase opens its own transaction.
    bool UsaTransacao() const override { return false; }

    // The instalment number of a payable: by letters when `forma` is 2
    // (1 "A" ... 25 "Y", 26 "Z", 27 "AA", 53 "BA"; 0 "Z"), else at least two
    // digits ("01", "100").
    static QString NumeroParcela(int forma, int parcela);
    // A document number right-aligned in 25 characters.
    static QString NumeroDocumento(const QString& numero);
    // The area code and number of a phone text (null when the text gives
    // none; both null for a text the known shapes do not cover).
    struct TnTelefone {
        QVariant DDD, Numero;
    };
    static TnTelefone DividirTelefone(const QVariant& fone);
    // The number of conditions of each manual-entry check query run, in
    // order, since the process was created.
    const QList<int>& ConsultasManuais() const { return m_consultasManuais; }

    // The fiscal person of a financial person: from the process's cache, the
    // financial person's kept link (while its person has the digits of the
    // tax id, or the tax id stands for none), found by the digits of its tax
    // id and its state (never for a tax id that stands for none), or created;
    // the link is kept (nServicosFiscais::PessoaDaPessoaFinanceira). A link
    // left for another person is said in the run's messages.
    int VincularPessoa(int codigoPessoaFin, const QString& inscFederal, const QString& siglaEstado);
    int ProcurarPessoa(const QString& inscFederal, const QString& siglaEstado);
    // The payables of `documentos` already integrated under another person
    // or number than their supplier's and document's now, moved under them
    // in a transaction of their own, each said in the run's messages: first
    // those that recorded their payable, found by it; then those of an
    // earlier version that did not, found by their number.
    void MoverJaIntegradas(const QList<TnIdDocEnt>& documentos);
    // The integrated incoming instalments read again (FChaveDuplicataEntParcela).
    void CarregarParcelasEnt();
    int InserirPessoa(int codigoPessoaFin);

    // The rows of a selection, each the list of its values in the order of
    // its columns; a column is looked up by its name once per selection (by
    // where the name is kept: a literal's address).
    class TnLinhas;
    struct TnLinha {
        const TnLinhas& Tabela;
        const QVariantList& Valores;
        const QVariant& Valor(const char* coluna) const;
    };
    class TnLinhas {
    public:
        QStringList Colunas;
        std::vector<QVariantList> Valores;
        // The position of a column, -1 for none.
        int Pos(const char* coluna) const;
        struct Iterador {
            const TnLinhas* t;
            std::vector<QVariantList>::const_iterator i;
            TnLinha operator*() const { return {*t, *i}; }
            Iterador& operator++()
            {
                ++i;
                return *this;
            }
            bool operator!=(const Iterador& o) const { return i != o.i; }
        };
        Iterador begin() const { return {this, Valores.begin()}; }
        Iterador end() const { return {this, Valores.end()}; }

    private:
        mutable std::unordered_map<const char*, int> m_pos;
    };

private:
    void IntegrarContasPagar();
    void IntegrarContasReceber();
    void IntegrarPagamentos();
    void IntegrarRecebimentos();
    void ValidarPessoas(TnLinhas& linhas);
    void GravarComandos(const QString& tipo);

    void GerarDuplicatasEnt(const QList<TnInsDuplicataEnt>& lista, const QString& tipo);
    void GerarDuplicatasSai(const TnInsDuplicataSai& r);
    void GerarPagamentosEnt(const QList<TnInsDuplicataEntPgto>& lista, const QString& tipo);
    void GerarPagamentoEnt(const TnInsDuplicataEntPgto& r);
    void ValidarManuaisEnt(QList<TnInsDuplicataEnt>& lista, const QString& tipo);
    void ValidarManuaisSai(QList<TnInsDuplicataSai>& lista);
    void ValidarManuaisPgtoEnt(QList<TnInsDuplicataEntPgto>& lista, const QString& rotulo);
    void ValidarManuaisPgtoSai(QList<TnInsDuplicataSaiPgto>& lista);
    // The common check: one query per group of records of a company (and
    // establishment) and per `porConsulta` records, `filtro` narrowing it to
    // rows that may match them; a returned row that matches records removes
    // them.
    template <class R>
    void validarManuais(QList<R>& lista, int porConsulta, const QString& cabeca,
                        const std::function<QVariantList(const R&)>& grupo,
                        const std::function<QString(const QList<const R*>&, QVariantList&)>& filtro,
                        const QString& rotulo, const std::function<bool(const R&, const QSqlRecord&)>& casa,
                        const QString& colunaNumero);
    QString PegarChaveLctoFisEnt(const TnRecLctoFis& k, const QDate& emissao) const;
    QString PegarChaveLctoFisSai(const TnLinha& linha, int codigoPessoa) const;
    TnLinhas Ler(const QString& sql, const QVariantList& valores = {}) const;
    QDate FimDoMes() const;
    // A phase that integrated nothing while the office has documents of its
    // kind in the period says, beneath its message, what keeps them out:
    // `contagem` counts them (office, first and last day bound in order);
    // with `soDeNota` (receivables and receipts, their receivable as CR)
    // only those of a service invoice are integrated.
    void ExplicarNadaIntegrado(const QString& documentos, const QString& contagem, bool soDeNota = false);

    // True while the receivables phase links its clients: only those not
    // yet linked are looked at.
    bool FReceber = false;
    int FCodigoEstab = 0;
    int FCodigoEmpresa = 0;
    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal;
    QString FTipoMovimento;
    // Fiscal entry postings by "company|establishment|series|number|person",
    // each list in posting date order: (date, key).
    QHash<QString, QList<QPair<QDate, QString>>> FLctoFisEnt;
    QHash<QString, QList<QPair<QDate, QString>>> FLctoFisSai;
    // Integrated incoming instalments by
    // "company|establishment|person|number|instalment": their duplicate key.
    QHash<QString, int> FChaveDuplicataEntParcela;
    bool FChaveDuplicataEntParcelaAberto = false;
    // Integrated headers moved to another person since the instalments
    // above were read.
    int m_movidas = 0;
    std::unique_ptr<TBlockCommand> FBlocoComandoSQL;
    QDateTime m_agora;
    int m_usuario = 0;
    // The person cache, kept while the process lives: by financial person
    // (its fiscal person and the digits of the registration it was found
    // for), and by the digits of a registration and the state.
    QHash<int, QPair<int, QString>> m_pessoaPorFin;
    QList<int> m_consultasManuais;
};
