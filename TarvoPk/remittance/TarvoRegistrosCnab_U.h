#pragma once
// The records every CNAB layout starts from, stated once: those of a CNAB
// 240 remittance as FEBRABAN lays them out, and the header, detail and
// trailer of a CNAB 400 remittance and the detail of its return as most
// banks share them. A bank's layout gives only where its records differ.
//
//     static const TnRegistroFixo p = RegistroCnab240(kBanco, TnRegistroCnab240::SegmentoP, {
//         Texto("nosso número", 38, 11),   // the bank's our-number is shorter...
//         Brancos(49, 9),                  // ...and blanks follow it
//         Constante("código de baixa", 224, "2"),
//     });
//
// Each field the bank gives takes its positions: every standard field it
// touches gives way, except a filler (blanks or zeros) it covers only in
// part, which keeps its other positions. Fillers of one kind that end up
// side by side are joined. The result is checked as any table is
// (TnRegistroFixo): a position left without a field or a name given twice
// is refused when the record is declared, naming the layout, the record and
// the field.
#include "larguraFixa/nLarguraFixa.h"
#include <QList>
#include <QString>
#include <utility>
#include <vector>

enum class TnRegistroCnab240 {
    HeaderArquivo,
    HeaderLote,
    SegmentoP,
    SegmentoQ,
    SegmentoR,
    TrailerLote,
    TrailerArquivo,  // the last
};

// The standard table of a record (a segment's positions 1-17 as
// ControleSegmentoCnab240 gives them).
const QList<larguraFixa::TnCampoFixo>& CamposCnab240(TnRegistroCnab240 registro);
// The record's name in messages: "header do arquivo", "segmento P", ...
QString NomeRegistroCnab240(TnRegistroCnab240 registro);

// `base` with the fields of `diferencas` laid over it, in that order (a later
// field lays over an earlier one), by the rule above; the fields in position
// order.
QList<larguraFixa::TnCampoFixo> SobreporCampos(const QList<larguraFixa::TnCampoFixo>& base,
                                               const QList<larguraFixa::TnCampoFixo>& diferencas);

// The CNAB 240 record of layout `leiaute`: the standard table with the
// bank's differences laid over it.
larguraFixa::TnRegistroFixo RegistroCnab240(const QString& leiaute, TnRegistroCnab240 registro,
                                            const QList<larguraFixa::TnCampoFixo>& diferencas = {});

// The CNAB 240 records of one bank's layout, declared once as the bank's
// differences, record by record (a record given twice takes both lists, in
// order; a record not given is the standard one):
//
//     static const TnRegistrosCnab240 r(kBanco, {
//         {TnRegistroCnab240::HeaderArquivo, {Constante("versão do leiaute", 164, "040")}},
//         {TnRegistroCnab240::SegmentoR, {Brancos(90, 151)}},
//     });
//     r.Registro(TnRegistroCnab240::SegmentoR).Escrever(valores);
class TnRegistrosCnab240 {
public:
    using TnDiferencas = QList<std::pair<TnRegistroCnab240, QList<larguraFixa::TnCampoFixo>>>;
    TnRegistrosCnab240(const QString& leiaute, const TnDiferencas& diferencas);
    const larguraFixa::TnRegistroFixo& Registro(TnRegistroCnab240 registro) const { return m_registros[size_t(registro)]; }

private:
    std::vector<larguraFixa::TnRegistroFixo> m_registros;  // by TnRegistroCnab240
};

// The header of a CNAB 400 remittance, for SobreporCampos: "01REMESSA01",
// "COBRANCA", the agency at 27-30, the company's name at 47-76, the date at
// 95-100, the file number at 111-117 and the record's sequence at 395-400;
// the rest is blank to lay over.
const QList<larguraFixa::TnCampoFixo>& CamposHeaderCnab400();
// The detail of a CNAB 400 remittance ("1" at position 1, the record's
// sequence at 395-400), for SobreporCampos: the agency at 18-21, the title
// at 109-160 (occurrence "01", document, due date, value, species,
// acceptance "N", issue date), interest at 161-173 and the payer at
// 219-351; the rest of 2-108, where each bank puts its account and
// our-number, is blank to lay over.
const QList<larguraFixa::TnCampoFixo>& CamposDetalheCnab400();
// The trailer of a CNAB 400 remittance: "9" at position 1, blanks, the
// record's sequence at 395-400.
const QList<larguraFixa::TnCampoFixo>& CamposTrailerCnab400();
// The detail of a CNAB 400 return, for SobreporCampos: the record's
// identification at 1-17 and the agency at 18-21, the occurrence at 109-110
// and its date, the title's value, the bank fee and, at 228-279, abatement,
// discount, the amount paid and interest; the rest of 22-108, where each
// bank gives the account and our-number, is blank to lay over.
const QList<larguraFixa::TnCampoFixo>& CamposDetalheRetornoCnab400();

// The records of one document (`montar`), a value refused in them naming the
// document: "Documento <number>: Campo ...". A free text never is; a code,
// number or amount that does not fit its field is.
template <class F>
auto RegistrosDoDocumento(const QString& documento, F&& montar) -> decltype(montar())
{
    try {
        return montar();
    } catch (const larguraFixa::EnLarguraFixa& e) {
        throw larguraFixa::EnLarguraFixa(QStringLiteral("Documento %1: %2").arg(documento, e.Message()), e.Leiaute(),
                                         e.Registro(), e.Campo());
    }
}
