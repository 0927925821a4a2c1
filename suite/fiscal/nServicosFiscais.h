#pragma once
// What the financial module asks of the fiscal module beside it: whether an
// establishment is configured for the fiscal books, and the invoice number an
// NFS-e number carries.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "data/nBlockCommand.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace nServicosFiscais {

// The CST picker of a tax kind (2: ISS): the codes of CSTIMPOSTO of that
// kind valid on `data` (any date when it is not valid) and beginning with
// `texto`, offered as "code - description"; the chosen code, empty when the
// user cancels or there is none to choose.
NSUITE_EXPORT QString SelecionarCstImposto(int tipo, const QString& texto, const QDate& data);

// True when the establishment (company, establishment) has its fiscal
// configuration (a row of CFGEMPRESAFIS).
NSUITE_EXPORT bool ChecarConfiguracaoEstabFis(int codigoEmpresa, int codigoEstab);

// The invoice number an NFS-e number text carries: the integer of its last
// nine digits, so "202400000000123" is 123 and "77" is 77; blank is 0. Text
// that is not a whole number raises EnException naming it.
NSUITE_EXPORT int FormatarNumeroNFSE(const QString& numero);

// True when a federal registration stands for none: blank, or zeros only
// whatever its mask ("00.000.000/0000-00", "000.000.000-00").
NSUITE_EXPORT bool InscricaoFederalVazia(const QString& inscricao);

// The stored fiscal person of a registration in a state: among the persons
// (PESSOA) whose registration has the digits of `inscricao` and whose state
// is `uf`, the lowest code; 0 when none, and always for a registration that
// stands for none. One registration is one person in each state: the same
// digits in another state are another person.
NSUITE_EXPORT int PessoaDaInscricao(const QString& inscricao, const QString& uf);

// The fiscal person (PESSOA) of the financial person `codigoFin`, whose
// federal registration is `inscricao` and whose state is `uf`: the person its
// kept link names (PESSOAFINANCEIRO.CODIGOPESSOA) while that person exists
// and its registration has the digits of `inscricao`, or `inscricao` stands
// for none; else the person of the registration in that state
// (PessoaDaInscricao), never looked for a registration that stands for none
// (blank, zeros alone); else the code of the person `criar` makes. The
// person found or made becomes the financial person's link, so a later run
// finds it again through the financial person, with a registration or
// without. Looking, making and linking happen in one transaction under a
// lock keyed by the financial person and, for a registration, one keyed by
// its digits (taken in that order): two desktops after the person of one
// financial person, or of one registration typed with any mask, at once make
// it once; the later one waits and finds it. Every integration that gives a
// financial person its fiscal person comes here, so which runs first, which
// of two financial persons of one registration comes first, or which desktop
// gets there first changes nothing.
// A link left because its person's registration is not `inscricao` (another
// company's, a check digit corrected, none before) is given in `deixada` (0
// when the link was kept or there was none), for the run to say it.
NSUITE_EXPORT int PessoaDaPessoaFinanceira(int codigoFin, const QString& inscricao, const QString& uf,
                                           const std::function<int()>& criar, int* deixada = nullptr);
// What a run says of a financial person (`papel`: "Fornecedor", "Cliente")
// whose link it left for person `codigo`.
NSUITE_EXPORT QString MsgPessoaDeixada(const QString& papel, int codigoFin, const QString& inscricao, int deixada,
                                       int codigo);

} // namespace nServicosFiscais

// The ISS declaration fields of an establishment and the values the user
// gives them.
class NSUITE_EXPORT TBontuServicosISS {
public:
    struct TnCampoISS {
        int CodigoCampo = 0;
        QString Descricao;
    };
    struct TnValorISS {
        int CodigoCampo = 0;
        QString Valor;
    };
    // The fields of (company, establishment), in field code order.
    static QList<TnCampoISS> CriarCamposISS(int codigoEmpresa, int codigoEstab);
    // Asks each field's value (TnDialogos::SolicitarDado, titled `titulo`);
    // a field cancelled or left blank gets no value.
    static QList<TnValorISS> PedirValoresISS(const QList<TnCampoISS>& campos, const QString& titulo);
};

// A company's tax regime at a date: the option in force is the latest
// option date up to the period's start.
class NSUITE_EXPORT TnControleApuracao {
public:
    void SetCodigoEmpresa(int v) { m_empresa = v; }
    void SetDataInicial(const QDate& v) { m_inicial = v; }
    void SetDataFinal(const QDate& v) { m_final = v; }
    // Finds the option in force; false when the company has none.
    bool ProcurarDataOpcao();
    QDate DataOpcao() const { return m_dataOpcao; }
protected:
    int m_empresa = 0;
    QDate m_inicial, m_final, m_dataOpcao;
    int m_tipo = 0;
    int m_regime = 0;
};

class NSUITE_EXPORT ControleLucroReal : public TnControleApuracao {
public:
    bool ApuraLucroReal() const { return m_dataOpcao.isValid() && m_tipo == 1; }
    // 1, 2 or 3 under real profit; 0 otherwise.
    int RegimeApuracao() const { return ApuraLucroReal() ? m_regime : 0; }
};

class NSUITE_EXPORT ControleLucroPresumido : public TnControleApuracao {
public:
    bool ApuraLucroPresumido() const { return m_dataOpcao.isValid() && m_tipo == 2; }
};

// A receipt of an outgoing duplicate whose invoice has a fiscal posting:
// what the withheld-tax service needs to settle the posting's withheld
// taxes in that receipt's share.
struct TPagamentoDuplicataInfo {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    qint64 ChaveLctoFisSai = 0;
    int ChaveDuplicataSai = 0;
    QString NumeroParcela;
    QDate DataPagamento;
    int Seq = 0;
    Decimal ValorPago, ValorDesconto, ValorParcela, ValorBruto;
};

class NSUITE_EXPORT TBontuServicosRetidoDuplicataIntegracaoFin {
public:
    // The statements that write one LCTOFISSAIRETIDOPAGAMENTO row per
    // receipt whose posting has withheld taxes (a LCTOFISSAIRETIDO row): the
    // posting's withheld amounts (INSS, IRPJ, ISSQN, IRRF, PIS, COFINS,
    // CSLL) each times the amount received over the instalment's value,
    // rounded to the cent, VALORPAGO their sum, the receipt's date, the
    // duplicate, instalment and sequence of the receipt, and SEQ the next of
    // the posting when the statement runs. A receipt of a posting without
    // withheld taxes, or of an instalment of no value, gives none. Read
    // here; run by the caller after its deletes of the earlier rows.
    static QList<TnComandoSQL> GerarListaComandoPagamentoSaidaRetidos(const QList<TPagamentoDuplicataInfo>& lista);
};
