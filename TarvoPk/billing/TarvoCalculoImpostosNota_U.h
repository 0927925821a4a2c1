#pragma once
// The taxes of one service invoice of the billing run, computed from plain
// values with no database: the bases its lines add up to (a client's IRRF,
// INSS and ISS exceptions keeping rows of their own), and the values of INSS,
// IRRF, ISS and retained ISS, PIS, COFINS and CSLL with the office's
// minimums, the cumulative bases of the client's earlier invoices of the
// same reference date, the deduction from the net value and the roundings.
// The invoice run (TTarvoDPGerarNotaFiscal) reads the sources, calls these
// and writes what they give.
//
// Amounts in reais, rates in per cent. Every rounding is half away from zero
// (RoundValor) unless said otherwise.
#include "core/Decimal.h"
#include <QString>
#include <vector>

// The office's tax configuration (CFGESCRITORIO) and the rules of the office
// that the run looks up elsewhere.
struct TTarvoCfgImpostosNota {
    Decimal AliqIRRF, AliqINSS, AliqISS, AliqPIS, AliqCOFINS, AliqCSLL;
    // INSS below it (strictly) is not withheld.
    Decimal ValorMinimoINSS;
    // IRRF below it (strictly) is not withheld, while no IRRF was withheld
    // earlier at the reference date.
    Decimal ValorMinimoImpFederal;
    // PIS + COFINS + CSLL at or below it are not withheld, while none of the
    // three was withheld earlier at the reference date (the calculator's
    // limit, suite/impostos/TarvoCalculoPisCofinsCsll.h).
    Decimal LimitePISCOFINSCSLL;
    // The municipal retention of ISS: a retained ISS below this minimum
    // (strictly) is normal ISS instead.
    Decimal ValorMinimoISSRetidoMunicipal;
    // The office's NFS-e system (0: none). A system whose row has
    // IssArredondadoDesde051 keeps the ISS unrounded through its sums and
    // brings it to the cent only at the end, by ArredondarISS; otherwise every
    // ISS amount is rounded to the cent as it is computed.
    int SistemaNFSe = 0;
};

// What decides which bases an invoice line enters: its service's kind and
// tax flags (SERVICOESCRIT), the client's contract (SERVICOCONTRATO) and
// whether the client has exceptions of a tax.
struct TTarvoTributacaoItem {
    int TipoServico = 1;                 // below 1 (bonus, discount, credit): the line's value counts negative
    bool ServicoIRRF = false, ServicoINSS = false, ServicoPIS = false, ServicoCOFINS = false, ServicoCSLL = false,
         ServicoISS = false;
    bool TemContrato = false;            // without a contract the line enters no federal base
    bool ContratoIRRF = false, ContratoINSS = false, ContratoPIS = false, ContratoCOFINS = false, ContratoCSLL = false;
    // The client has exceptions of the tax: the line goes to its exception
    // row (SomarItemExcecao), never to the normal base of that tax.
    bool ExcecaoIRRF = false, ExcecaoINSS = false, ExcecaoISS = false;
    bool RetencaoISSMunicipal = false;   // the ISS base is the retained one
};

// The totals and bases of an invoice: summed from its lines unrounded
// (SomarItem), rounded to the cent when the invoice is closed (FecharBases).
struct TTarvoBasesNota {
    Decimal ValorServico, ValorBonif, ValorAntecipado;
    Decimal BaseIRRF, BaseINSS, BaseCSLL, BasePIS, BaseCOFINS, BaseISS, BaseISSRetido;
    Decimal ValorBruto;                  // service less bonus; set by FecharBases
};

// One row of an invoice per IRRF, INSS or ISS exception of the client: the
// invoice's lines of the exception's services, the exception's rate and, for
// ISS, its kind and minimum. The tax computation sets ValorImposto.
struct TTarvoExcecaoImposto {
    int CodigoExcecao = 0;               // 0: an IRRF row of an earlier rate (Calcular)
    int CodigoImposto = 0, VariacaoImposto = 0;
    QString NormalRetido;                // ISS: "1" normal, "2" retained
    Decimal ValorServico, ValorBonif, BaseImposto, ValorImposto, AliqImposto;
    // ISS below ValMinISSRetido (strictly): 1 at the office's rate, else 0.
    int CfgValMinISSRetido = 0;
    Decimal ValMinISSRetido;
};

// IRRF of the client's earlier invoices of the reference date at one rate,
// code and variation.
struct TTarvoIrrfAnterior {
    Decimal AliqImposto;
    int CodigoImposto = 0, VariacaoImposto = 0;
    Decimal BaseIRRF, ValorIRRF;
};

// PIS, COFINS and CSLL bases and values of the client's earlier invoices of
// the reference date.
struct TTarvoPccAnterior {
    Decimal BaseCSLL, BasePIS, BaseCOFINS, ValorCSLL, ValorPIS, ValorCOFINS;
};

// An invoice whose taxes are to be computed: its gross value and bases (as
// closed by FecharBases), its exception rows and its client's earlier
// invoices of the reference date.
struct TTarvoEntradaImpostosNota {
    Decimal ValorBruto;
    Decimal BaseIRRF, BaseINSS, BaseCSLL, BasePIS, BaseCOFINS, BaseISS, BaseISSRetido;
    std::vector<TTarvoExcecaoImposto> ExcecoesINSS, ExcecoesIRRF, ExcecoesISS;
    bool RetencaoISSMunicipal = false;   // the client's ISS is retained by the municipal retention
    std::vector<TTarvoIrrfAnterior> IrrfAnterior;   // in rate order
    std::vector<TTarvoPccAnterior> PccAnterior;
};

// The invoice's taxes: values rounded to the cent (ISS as the office rounds
// it), INSS, IRRF and federal rates to 2 decimals, ISS rates to 4.
struct TTarvoImpostosNota {
    Decimal ValorLiquido, ValorINSS, ValorIRRF, ValorISS, ValorISSRetido, ValorPIS, ValorCOFINS, ValorCSLL;
    Decimal AliqINSS, AliqIRRF, AliqISS, AliqISSRetido, AliqPIS, AliqCOFINS, AliqCSLL;
    // The ISS bases, moved when a municipal retention falls below its minimum.
    Decimal BaseISS, BaseISSRetido;
    // The exception rows with their ValorImposto; the IRRF rows are followed
    // by one row per earlier rate that no exception row of the invoice has.
    std::vector<TTarvoExcecaoImposto> ExcecoesINSS, ExcecoesIRRF, ExcecoesISS;
    // The IRRF exception rows took every earlier IRRF of the reference date.
    bool IrrfAnteriorUtilizado = false;
    // What the earlier invoices withheld beyond the IRRF due on the
    // accumulated base (the invoice's IRRF is then 0); 0 when none.
    Decimal IrrfRetidoAMais;
};

class TTarvoCalculoImpostosNota {
public:
    // A line's value as it enters the totals and bases: negative for the
    // service kinds below 1.
    static Decimal ValorAssinado(const Decimal& valorTotal, int tipoServico);
    // Adds one invoice line (not a grouping marker) to the invoice's totals
    // and normal bases: service or bonus by its sign, the advance when
    // `antecipado`, each federal base when the office's rate is above 0 and
    // the service and the contract withhold it (IRRF and INSS only for a
    // client without exceptions of that tax), the ISS base (normal or
    // retained) when the office's rate is above 0, the service bears ISS and
    // the client has no ISS exceptions.
    static void SomarItem(TTarvoBasesNota& bases, const TTarvoCfgImpostosNota& cfg, const TTarvoTributacaoItem& tributacao,
                          const Decimal& valorTotal, bool antecipado);
    // Adds one line to its exception row: its signed value to service or
    // bonus, and its value times the exception's base of the service (1 adds,
    // -1 subtracts, 0 ignores) to the row's base.
    static void SomarItemExcecao(TTarvoExcecaoImposto& excecao, const Decimal& valorTotal, int tipoServico, int baseServico);
    // The invoice's totals and bases rounded to the cent, the exception rows'
    // bases added (IRRF, INSS, and ISS normal or retained by the row's kind),
    // and its gross value.
    static TTarvoBasesNota FecharBases(const TTarvoBasesNota& somas, const std::vector<TTarvoExcecaoImposto>& excecoesIRRF,
                                       const std::vector<TTarvoExcecaoImposto>& excecoesINSS,
                                       const std::vector<TTarvoExcecaoImposto>& excecoesISS);
    // The invoice's taxes. INSS, IRRF, retained ISS, PIS, COFINS and CSLL are
    // deducted from the gross value in that order; a tax larger than what
    // remains takes the remainder, and from then on IRRF and ISS are not
    // computed (0) and PIS, COFINS and CSLL keep their values undeducted.
    // Normal ISS is never deducted.
    static TTarvoImpostosNota Calcular(const TTarvoEntradaImpostosNota& nota, const TTarvoCfgImpostosNota& cfg);
    // To `casas` decimals, cut toward zero; a positive value goes one unit of
    // the last decimal up when what is cut is 0.51 of it or more: 12.345
    // gives 12.34, 12.346 gives 12.35, -12.346 gives -12.34.
    static Decimal ArredondarISS(const Decimal& valor, int casas);
};
