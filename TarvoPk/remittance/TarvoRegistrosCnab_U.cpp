/*
 * Describes bank file records as lists of fixed-width fields, each with a starting position and a
 * length, that together cover 240 or 400 positions. The CNAB 240 lists are a common base:
 * RegistroCnab240 takes one, lays a layout's differences over it with SobreporCampos and makes the
 * record from the result, and TnRegistrosCnab240 does so once per record kind. The CNAB 400 lists
 * are handed out as they stand. Lists are built on first use and then shared by reference, so a
 * change in one reaches the layouts that take it.
 */
#include "remittance/TarvoRegistrosCnab_U.h"
#include "remittance/TarvoRemDestCNAB240_U.h"
#include <algorithm>

using namespace larguraFixa;

namespace {

// The file header.
QList<TnCampoFixo> camposHeaderArquivoCnab240()
{
    // Fields follow one another without a gap: a position plus its length is the next position, up
    // to 172 + 69 = 241, one past the record. A constant is as long as its text, so "0000" at 4
    // fills 4 to 7.
    return {
        Numero("código do banco", 1, 3),
        Constante("lote", 4, "0000"),
        Constante("tipo de registro", 8, "0"),
        Brancos(9, 9),
        Texto("tipo de inscrição da empresa", 18, 1),
        Numero("CNPJ/CPF da empresa", 19, 14),
        Texto("convênio", 33, 20),
        Numero("agência", 53, 5),
        Texto("dígito da agência", 58, 1),
        Numero("conta", 59, 12),
        Texto("dígito da conta", 71, 1),
        Brancos(72, 1),
        Nome("nome da empresa", 73, 30).Cortado(),
        Nome("nome do banco", 103, 30),
        Brancos(133, 10),
        Constante("código remessa", 143, "1"),
        Data("data de geração", 144, TnFormatoData::DDMMAAAA),
        Numero("hora de geração", 152, 6),
        Numero("número do arquivo", 158, 6),
        Constante("versão do leiaute", 164, "087"),
        Constante("densidade", 167, "00000"),
        Brancos(172, 69),
    };
}

// The lot header of a collection remittance (operation "R", service "01").
QList<TnCampoFixo> camposHeaderLoteCnab240()
{
    // The CNPJ/CPF takes 15 positions here against 14 in the file header, so the fields from
    // "convênio" to the company's name start one position further on (34 instead of 33 for the
    // first).
    return {
        Numero("código do banco", 1, 3),
        Constante("lote", 4, "0001"),
        Constante("tipo de registro", 8, "1"),
        Constante("operação", 9, "R"),
        Constante("serviço", 10, "01"),
        Brancos(12, 2),
        Constante("versão do leiaute do lote", 14, "045"),
        Brancos(17, 1),
        Texto("tipo de inscrição da empresa", 18, 1),
        Numero("CNPJ/CPF da empresa", 19, 15),
        Texto("convênio", 34, 20),
        Numero("agência", 54, 5),
        Texto("dígito da agência", 59, 1),
        Numero("conta", 60, 12),
        Texto("dígito da conta", 72, 1),
        Brancos(73, 1),
        Nome("nome da empresa", 74, 30).Cortado(),
        Brancos(104, 80),
        Numero("número da remessa", 184, 8),
        Data("data de gravação", 192, TnFormatoData::DDMMAAAA),
        Zeros(200, 8),
        Brancos(208, 33),
    };
}

// Segment P: the title.
QList<TnCampoFixo> camposSegmentoPCnab240()
{
    // The fields listed here begin at 18, so those of ControleSegmentoCnab240 have to end at 17. A
    // layout that needs another value in a constant, such as "aceite", replaces the field through
    // its differences.
    return ControleSegmentoCnab240("P") + QList<TnCampoFixo>{
        Numero("agência", 18, 5),
        Texto("dígito da agência", 23, 1),
        Numero("conta", 24, 12),
        Texto("dígito da conta", 36, 1),
        Brancos(37, 1),
        Texto("nosso número", 38, 20),
        Texto("carteira", 58, 1),
        Constante("forma de cadastramento", 59, "1"),
        Constante("tipo de documento", 60, "1"),
        Texto("emissão do boleto", 61, 1),
        Texto("distribuição do boleto", 62, 1),
        Texto("número do documento", 63, 15),
        Data("vencimento", 78, TnFormatoData::DDMMAAAA),
        Valor("valor do título", 86, 15),
        Zeros(101, 5),
        Brancos(106, 1),
        Numero("espécie do título", 107, 2),
        Constante("aceite", 109, "N"),
        Data("emissão", 110, TnFormatoData::DDMMAAAA),
        Texto("código do juro", 118, 1),
        Data("data do juro", 119, TnFormatoData::DDMMAAAA),
        Valor("juro", 127, 15),
        Constante("código do desconto", 142, "0"),
        Zeros(143, 53),
        Texto("uso da empresa", 196, 25),
        Texto("código de protesto", 221, 1),
        Numero("prazo de protesto", 222, 2),
        Constante("código de baixa", 224, "0"),
        Constante("prazo de baixa", 225, "000"),
        Constante("moeda", 228, "09"),
        Zeros(230, 10),
        Brancos(240, 1),
    };
}

// Segment Q: the payer.
QList<TnCampoFixo> camposSegmentoQCnab240()
{
    // The base names no guarantor ("0", zeros and blanks); a layout that sends one lays its fields
    // over 154 to 209.
    return ControleSegmentoCnab240("Q") + QList<TnCampoFixo>{
        Texto("tipo de inscrição do pagador", 18, 1),
        Numero("CNPJ/CPF do pagador", 19, 15),
        Nome("nome do pagador", 34, 40).Cortado(),
        Nome("endereço do pagador", 74, 40).Cortado(),
        Nome("bairro do pagador", 114, 15).Cortado(),
        Texto("CEP do pagador", 129, 8),
        Nome("cidade do pagador", 137, 15).Cortado(),
        Texto("UF do pagador", 152, 2),
        Constante("tipo de inscrição do avalista", 154, "0"),
        Zeros(155, 15),
        Brancos(170, 40),
        Constante("banco correspondente", 210, "000"),
        Brancos(213, 28),
    };
}

// Segment R: the fine.
QList<TnCampoFixo> camposSegmentoRCnab240()
{
    // From 18 on, whatever is not the fine (66 to 89) is filler, so a difference can be placed
    // there without restating what surrounds it.
    return ControleSegmentoCnab240("R") + QList<TnCampoFixo>{
        Zeros(18, 48),
        Texto("código da multa", 66, 1),
        Data("data da multa", 67, TnFormatoData::DDMMAAAA),
        Valor("multa", 75, 15),
        Brancos(90, 110),
        Zeros(200, 16),
        Brancos(216, 1),
        Zeros(217, 12),
        Brancos(229, 2),
        Zeros(231, 1),
        Brancos(232, 9),
    };
}

// The lot trailer: its records, and the count and total of the simple collection's titles.
QList<TnCampoFixo> camposTrailerLoteCnab240()
{
    return {
        Numero("código do banco", 1, 3),
        Constante("lote", 4, "0001"),
        Constante("tipo de registro", 8, "5"),
        Brancos(9, 9),
        Numero("quantidade de registros", 18, 6),
        Numero("quantidade de títulos", 24, 6),
        Valor("valor total", 30, 17),
        Zeros(47, 69),
        Brancos(116, 125),
    };
}

// The file trailer: one lot.
QList<TnCampoFixo> camposTrailerArquivoCnab240()
{
    // The count "000001" goes with the single lot number "0001" of the lot header and trailer; a
    // second lot would need all three to change.
    return {
        Numero("código do banco", 1, 3),
        Constante("lote", 4, "9999"),
        Constante("tipo de registro", 8, "9"),
        Brancos(9, 9),
        Constante("quantidade de lotes", 18, "000001"),
        Numero("quantidade de registros", 24, 6),
        Constante("quantidade de contas", 30, "000000"),
        Brancos(36, 205),
    };
}

// The detail of a CNAB 400 remittance.
QList<TnCampoFixo> camposDetalheCnab400()
{
    // Dates take six positions here, with a two-digit year, against eight in the CNAB 240 lists.
    // The sequence at 395 ends the record at 400.
    return {
        Constante("identificação do registro", 1, "1"),
        Brancos(2, 16),
        Numero("agência", 18, 4),
        Brancos(22, 87),
        Constante("ocorrência", 109, "01"),
        Texto("número do documento", 111, 10).Cortado(),
        Data("vencimento", 121, TnFormatoData::DDMMAA),
        Valor("valor", 127, 13),
        Zeros(140, 8),
        Numero("espécie do título", 148, 2),
        Constante("aceite", 150, "N"),
        Data("emissão", 151, TnFormatoData::DDMMAA),
        Zeros(157, 4),
        Valor("juros", 161, 13),
        Zeros(174, 45),
        Numero("tipo de inscrição do pagador", 219, 2),
        Numero("CNPJ/CPF do cliente", 221, 14),
        Nome("nome do pagador", 235, 40).Cortado(),
        Nome("endereço do pagador", 275, 40).Cortado(),
        Nome("bairro do pagador", 315, 12).Cortado(),
        Numero("CEP do cliente", 327, 8),
        Nome("cidade do pagador", 335, 15).Cortado(),
        Texto("UF do pagador", 350, 2).Cortado(),
        Brancos(352, 42),
        Zeros(394, 1),
        Numero("sequência", 395, 6),
    };
}

// Zeros written with Constante are no filler: SobreporCampos drops such a field whole when a
// difference touches it, instead of trimming it.
bool preenchimentoCnab240(const TnCampoFixo& c) { return c.Tipo == TnTipoCampo::Brancos || c.Tipo == TnTipoCampo::Zeros; }

// A filler of the kind of `c` at positions inicio-fim.
TnCampoFixo preenchimentoCnab240(const TnCampoFixo& c, int inicio, int fim)
{
    const int tamanho = fim - inicio + 1;
    return c.Tipo == TnTipoCampo::Zeros ? Zeros(inicio, tamanho) : Brancos(inicio, tamanho);
}

} // namespace

const QList<TnCampoFixo>& CamposCnab240(TnRegistroCnab240 registro)
{
    // The first call builds all seven lists, whichever is asked for; they live until the program
    // ends, so the references returned stay valid.
    static const QList<TnCampoFixo> cHeaderArquivo = camposHeaderArquivoCnab240();
    static const QList<TnCampoFixo> cHeaderLote = camposHeaderLoteCnab240();
    static const QList<TnCampoFixo> cSegmentoP = camposSegmentoPCnab240();
    static const QList<TnCampoFixo> cSegmentoQ = camposSegmentoQCnab240();
    static const QList<TnCampoFixo> cSegmentoR = camposSegmentoRCnab240();
    static const QList<TnCampoFixo> cTrailerLote = camposTrailerLoteCnab240();
    static const QList<TnCampoFixo> cTrailerArquivo = camposTrailerArquivoCnab240();
    switch (registro) {
    case TnRegistroCnab240::HeaderArquivo: return cHeaderArquivo;
    case TnRegistroCnab240::HeaderLote: return cHeaderLote;
    case TnRegistroCnab240::SegmentoP: return cSegmentoP;
    case TnRegistroCnab240::SegmentoQ: return cSegmentoQ;
    case TnRegistroCnab240::SegmentoR: return cSegmentoR;
    case TnRegistroCnab240::TrailerLote: return cTrailerLote;
    case TnRegistroCnab240::TrailerArquivo: return cTrailerArquivo;
    }
    return cHeaderArquivo;
}

QString NomeRegistroCnab240(TnRegistroCnab240 registro)
{
    switch (registro) {
    case TnRegistroCnab240::HeaderArquivo: return QStringLiteral("header do arquivo");
    case TnRegistroCnab240::HeaderLote: return QStringLiteral("header do lote");
    case TnRegistroCnab240::SegmentoP: return QStringLiteral("segmento P");
    case TnRegistroCnab240::SegmentoQ: return QStringLiteral("segmento Q");
    case TnRegistroCnab240::SegmentoR: return QStringLiteral("segmento R");
    case TnRegistroCnab240::TrailerLote: return QStringLiteral("trailer do lote");
    case TnRegistroCnab240::TrailerArquivo: return QStringLiteral("trailer do arquivo");
    }
    return QString();
}

QList<TnCampoFixo> SobreporCampos(const QList<TnCampoFixo>& base, const QList<TnCampoFixo>& diferencas)
{
    // Works on a copy, so the shared base stays as it is. In segment R, a field of 10 positions at
    // 100 cuts the blanks at 90 to 199 into 90 to 99 and 110 to 199. Differences are applied in
    // turn: a later one treats the earlier ones as ordinary fields and replaces those it overlaps.
    QList<TnCampoFixo> campos = base;
    for (const TnCampoFixo& d : diferencas) {
        QList<TnCampoFixo> restantes;
        // Room for two more: the difference itself and the second half of a filler cut in two,
        // which can happen to one field at most.
        restantes.reserve(campos.size() + 2);
        for (const TnCampoFixo& c : std::as_const(campos)) {
            if (c.Fim() < d.Inicio || c.Inicio > d.Fim()) {
                restantes.append(c);
                continue;
            }
            // A filler keeps the positions the field leaves it.
            if (!preenchimentoCnab240(c)) continue;
            // A field that is no filler is already dropped whole here, so differences must cover
            // all its positions: over "prazo de baixa" (225 to 227), a single position laid at 225
            // leaves 226 and 227 without a field.
            if (c.Inicio < d.Inicio) restantes.append(preenchimentoCnab240(c, c.Inicio, d.Inicio - 1));
            if (c.Fim() > d.Fim()) restantes.append(preenchimentoCnab240(c, d.Fim() + 1, c.Fim()));
        }
        restantes.append(d);
        campos = std::move(restantes);
    }
    // Differences were appended behind the fields kept, and the joining below compares neighbours,
    // so the fields must be in position order first.
    std::stable_sort(campos.begin(), campos.end(),
                     [](const TnCampoFixo& a, const TnCampoFixo& b) { return a.Inicio < b.Inicio; });
    // Fillers of one kind side by side become one.
    QList<TnCampoFixo> juntos;
    juntos.reserve(campos.size());
    for (const TnCampoFixo& c : std::as_const(campos)) {
        // Joining needs the same kind and touching ends: in segment P, zeros laid over the blank
        // at 106 join those at 101 to 105 into one filler of six, while zeros beside blanks stay
        // apart.
        if (!juntos.isEmpty() && preenchimentoCnab240(c) && juntos.last().Tipo == c.Tipo &&
            juntos.last().Fim() + 1 == c.Inicio)
            juntos.last() = preenchimentoCnab240(c, juntos.last().Inicio, c.Fim());
        else
            juntos.append(c);
    }
    return juntos;
}

TnRegistroFixo RegistroCnab240(const QString& leiaute, TnRegistroCnab240 registro, const QList<TnCampoFixo>& diferencas)
{
    // The width is stated apart from the fields, so the list must still add up to 240 once the
    // differences are in.
    return TnRegistroFixo(leiaute, NomeRegistroCnab240(registro), 240,
                          SobreporCampos(CamposCnab240(registro), diferencas));
}

TnRegistrosCnab240::TnRegistrosCnab240(const QString& leiaute, const TnDiferencas& diferencas)
{
    // The count comes from the last kind's value: the kinds must run from 0 without gaps and end
    // with TrailerArquivo, or one added behind it would not be built.
    const int quantos = int(TnRegistroCnab240::TrailerArquivo) + 1;
    m_registros.reserve(quantos);
    for (int i = 0; i < quantos; ++i) {
        const auto registro = TnRegistroCnab240(i);
        QList<TnCampoFixo> campos;
        // Entries for the same kind are joined in the order given, so a layout may state them in
        // parts, and a later part wins where two overlap.
        for (const auto& [qual, lista] : diferencas)
            if (qual == registro) campos += lista;
        m_registros.push_back(RegistroCnab240(leiaute, registro, campos));
    }
}

const QList<TnCampoFixo>& CamposHeaderCnab400()
{
    // The trailing spaces belong to the constant: eight letters and seven spaces fill 12 to 26,
    // right up to "agência" at 27.
    static const QList<TnCampoFixo> c{
        Constante("identificação do arquivo", 1, "01REMESSA01"),
        Constante("literal do serviço", 12, "COBRANCA       "),
        Numero("agência", 27, 4),
        Brancos(31, 16),
        Nome("nome da empresa", 47, 30).Cortado(),
        Brancos(77, 18),
        Data("data da gravação", 95, TnFormatoData::DDMMAA),
        Brancos(101, 10),
        Numero("número do arquivo", 111, 7),
        Brancos(118, 277),
        Numero("sequência", 395, 6),
    };
    return c;
}

const QList<TnCampoFixo>& CamposDetalheCnab400()
{
    static const QList<TnCampoFixo> c = camposDetalheCnab400();
    return c;
}

const QList<TnCampoFixo>& CamposTrailerCnab400()
{
    static const QList<TnCampoFixo> c{Constante("identificação do registro", 1, "9"), Brancos(2, 393),
                                      Numero("sequência", 395, 6)};
    return c;
}

const QList<TnCampoFixo>& CamposDetalheRetornoCnab400()
{
    // The return has positions of its own: the occurrence is at 109 as in the remittance detail,
    // but the title's amount is at 153 instead of 127. Positions 117 to 152 are one text, to be
    // cut up by whoever needs a part of it.
    static const QList<TnCampoFixo> c{
        Texto("identificação do registro", 1, 17),
        Numero("agência", 18, 4),
        Brancos(22, 87),
        Texto("ocorrência", 109, 2),
        Data("data da ocorrência", 111, TnFormatoData::DDMMAA),
        Texto("dados do título", 117, 36),
        Valor("valor do título", 153, 13),
        Brancos(166, 10),
        Valor("tarifa", 176, 13),
        Texto("uso do banco 2", 189, 39),
        Valor("abatimento", 228, 13),
        Valor("desconto", 241, 13),
        Valor("valor pago", 254, 13),
        Valor("juros", 267, 13),
        Texto("uso do banco 3", 280, 115),
        Numero("sequência", 395, 6),
    };
    return c;
}
