#pragma once
// Steps the fiscal integration of the invoices shares between its outgoing
// and incoming postings: the nature of an invoice, the PIS and COFINS rates
// of a company's tax regime and the split of a nature line's untaxed part
// into exempt and other amounts.
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nIntegracaoFiscal {

// Movement of a posting.
enum TnMovimento { Entrada = 1, Saida = 2 };

// The office's municipality, when it has nature tables of its own.
enum class TnMunicipioEscrit { Outro, Florianopolis, SaoBento };

// The nature of an invoice: `vistaPrazo` 1 is a cash sale. An outgoing
// posting of an office of Florianópolis (client municipality 88) or São Bento
// (237) takes 920x00y by the client's state and municipality (x: 1 same
// municipality of SC, 2 elsewhere in SC, 3 another state; y: 1 cash,
// 2 term); anything else the cash or term nature given.
int PegarNatureza(int vistaPrazo, TnMovimento movimento, TnMunicipioEscrit escrit,
                  const QString& siglaEstadoCliente, int codigoMunicCliente,
                  int naturezaAVista, int naturezaAPrazo);

struct TnAliquotasPisCofins {
    Decimal Pis, Cofins;
};
// The PIS and COFINS rates (percent) of a company at a date by its tax
// regime: real profit regime 1 1.65/7.6, regime 3 0.65/3.0, otherwise 0;
// presumed profit 0.65/3.0; no regime 0/0.
TnAliquotasPisCofins PegarAliquotasPisCofins(int codigoEmpresa, const QDate& data);

struct TnIsentasOutras {
    Decimal Isentas, Outras;
};
// The exempt and other amounts of a nature line whose accounting value less
// its base (both to 2 places) is spread in the proportion of the amounts
// gathered from its items; nothing to write (no value) when that difference
// is 0 or neither amount is above 0.
std::optional<TnIsentasOutras> AjustarIsentasOutras(const Decimal& valorContabil, const Decimal& base,
                                                    Decimal isentas, Decimal outras);

// The origin key of a posting: "FN|office|series|number|", by which a later
// run finds and replaces it.
QString ChaveOrigem(int codigoEscrit, const QString& serie, const QString& numero);

// The number and model of a posting: the NFS-e number (empty when the
// invoice has none) gives the number and model 55, and is kept as text when
// it is longer than 9 characters; without it, the invoice number and model
// 99 for a nature whose first digit is 8 or 9, else model 1.
struct TnNumeroNota {
    int NumeroNF = 0;
    QString ComplHist;  // empty: not set
    int Modelo = 1;
};
TnNumeroNota NumeroNotaFiscal(int numeroNS, const QString& nfseNumero, int codigoCfop);

// The ISS situation letter of an outgoing posting of an office of
// municipality 137 of SC: "C" cancelled, "F" a client elsewhere, "S" ISS
// withheld by the client, else "P".
QString LetraSituacaoISS(bool cancelada, const QString& siglaEstadoCliente, int codigoMunicCliente,
                         const Decimal& baseIssRetido);

// A posting written earlier for an invoice: its company and origin key;
// with `ChaveAbaixoDe`, only the postings of a key below it (those a run
// found in place, not the ones it wrote itself).
struct TnOrigemLancamento {
    int CodigoEmpresa = 0;
    QString ChaveOrigem;
    qint64 ChaveAbaixoDe = 0;  // 0: any key
};
// Removes, on the caller's transaction, the earlier postings of these
// origins with all their detail rows: incoming postings, incoming
// withheld-tax rows and outgoing postings (with the payments of their
// withheld taxes). Postings of other companies or keys stay.
void RemoverLancamentosAnteriores(const QList<TnOrigemLancamento>& entradas,
                                  const QList<TnOrigemLancamento>& retidosEntrada,
                                  const QList<TnOrigemLancamento>& saidas);

} // namespace nIntegracaoFiscal
