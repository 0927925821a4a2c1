/*
 * Supplies the "Caption=value" choice lists of the NFS-e fields and puts them on a dataset's
 * fields. Everything rests on one ordered table, kListas: Lista takes the first row that fits
 * field, system and version, and Configurar writes the result into the fields the dataset has. The
 * system number comes from the caller or from the office of the current row. SetVersao has to come
 * before Configurar, and OferecerSemRegime after it, because filling replaces the whole regime
 * list.
 */
#include "nfse/nConfiguradorCamposNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

namespace {

const char* const kNatureza = "NATUREZAOPERACAO";
const char* const kRegime = "REGIMEESPECIALTRIBUTACAO";
const char* const kSituacao = "SITUACAOTRIBUTARIAIPM";
const char* const kValorServico = "VALORSERVICO";
const char* const kTributacaoRetido = "TIPOTRIBUTACAOISSRETIDO";
const char* const kResponsavelRetencao = "RESPONSAVELRETENCAOISS";

// ABRASF lists.
const char* const kNaturezaAbrasf =
    "Tributação no município=1|Tributação fora do município=2|Isenção=3|Imune=4|"
    "Exigibilidade suspensa por decisão judicial=5|Exigibilidade suspensa por procedimento administrativo=6";
const char* const kRegimeAbrasf1 = "Microempresa municipal=1|Estimativa=2|Sociedade de profissionais=3|Cooperativa=4";
// Adds codes 5 and 6 to the four of kRegimeAbrasf1.
const char* const kRegimeAbrasf2 =
    "Microempresa municipal=1|Estimativa=2|Sociedade de profissionais=3|Cooperativa=4|"
    "Microempresário Individual (MEI)=5|Microempresário e Empresa de Pequeno Porte (ME EPP)=6";
const char* const kValorServicoPadrao = "Valor bruto dos serviços=1|Valor líquido dos serviços=2";
const char* const kResponsavelAbrasf = "Tomador=1|Intermediário=2";
// Systems with lists of their own.
const char* const kRegimePortoVelho =
    "Microempresa municipal=1|Estimativa=2|Sociedade de profissionais=3|Cooperativa=4|"
    "Microempresário Individual (MEI)=5|Microempresário e Empresa de Pequeno Porte (ME EPP)=6";
// The codes have gaps (no 3, 7, 13 or 14), so a value must come from the text after the equals
// sign, not from an item's position.
const char* const kSituacaoIpm =
    "Tributada integralmente=0|Tributada integralmente com ISSRF=1|"
    "Tributada integralmente e sujeita à substituição tributária=2|Tributada com redução da base de cálculo=4|"
    "Tributada com redução da base de cálculo com ISSRF=5|"
    "Tributada com redução da base de cálculo e sujeita à substituição tributária=6|Isenta=8|Imune=9|"
    "Não tributada - ISS regime fixo=10|Não tributada - ISS regime estimativa=11|"
    "Não tributada - ISS construção civil recolhido antecipadamente=12|Não tributada - ato cooperado=15";
const char* const kSituacaoConam =
    "Tributada no prestador=1|Tributada no tomador=2|Isenta=3|Imune=4|Não tributada=5";

// One row of the table: the list of a field for the systems whose row in
// the table of NFS-e systems matches (none: every system) from a version on.
// The first row that matches wins, so the rows of particular systems and
// versions come before the standard ones.
using TnCondicaoLista = bool (*)(const TnEntradaSistemaNfse&);
struct TLinhaLista {
    const char* campo;
    TnCondicaoLista condicao;
    int versaoMinima;
    const char* itens;   // "Caption=value" items separated by '|'
};

bool regimePortoVelho(const TnEntradaSistemaNfse& s) { return s.ListaRegimeEspecial == TnListaRegimeEspecial::PortoVelho; }
bool regimeAbrasf2(const TnEntradaSistemaNfse& s) { return s.ListaRegimeEspecial == TnListaRegimeEspecial::Abrasf2; }
bool situacaoIpm(const TnEntradaSistemaNfse& s) { return s.ListaSituacaoTributaria == TnListaSituacaoTributaria::Ipm; }
bool situacaoConam(const TnEntradaSistemaNfse& s) { return s.ListaSituacaoTributaria == TnListaSituacaoTributaria::Conam; }

// For the regime of a system without a list of its own, version 0 fails the third row (0 is less
// than 2) and reaches kRegimeAbrasf1, while version 2 stops at the third and gets kRegimeAbrasf2.
// A row with no condition and minimum 0 matches whatever is asked, so it must stay last of its
// field.
const TLinhaLista kListas[] = {
    {kRegime, regimePortoVelho, 0, kRegimePortoVelho},
    {kRegime, regimeAbrasf2, 0, kRegimeAbrasf2},
    {kRegime, nullptr, 2, kRegimeAbrasf2},
    {kRegime, nullptr, 0, kRegimeAbrasf1},
    {kNatureza, nullptr, 0, kNaturezaAbrasf},
    {kTributacaoRetido, nullptr, 0, kNaturezaAbrasf},
    {kResponsavelRetencao, nullptr, 0, kResponsavelAbrasf},
    {kValorServico, nullptr, 0, kValorServicoPadrao},
    {kSituacao, situacaoIpm, 0, kSituacaoIpm},
    {kSituacao, situacaoConam, 0, kSituacaoConam},
};

// The captions hold accented letters, so the bytes are decoded as UTF-8, not Latin-1 as the field
// names are.
QStringList itensDe(const char* itens) { return QString::fromUtf8(itens).split(u'|'); }

QString linhasCrLf(const QStringList& itens) { return itens.join(QStringLiteral("\r\n")); }

} // namespace

TnConfiguradorCamposNFSe::TnConfiguradorCamposNFSe(TnClientDataSet* ds, int origem) : m_ds(ds), m_origem(origem) {}

// Configurar walks this list, so a field added to kListas alone would be answered by Lista but not
// filled in the dataset.
QStringList TnConfiguradorCamposNFSe::Campos()
{
    return {QString::fromLatin1(kNatureza),        QString::fromLatin1(kRegime),
            QString::fromLatin1(kSituacao),        QString::fromLatin1(kValorServico),
            QString::fromLatin1(kTributacaoRetido), QString::fromLatin1(kResponsavelRetencao)};
}

QStringList TnConfiguradorCamposNFSe::Lista(const QString& campo, int sistemaNFSe, int versao)
{
    const TnEntradaSistemaNfse& sistema = TnSistemasNfse::Sistema(sistemaNFSe);
    for (const TLinhaLista& l : kListas) {
        if (campo.compare(QLatin1String(l.campo), Qt::CaseInsensitive) != 0) continue;
        if ((l.condicao && !l.condicao(sistema)) || versao < l.versaoMinima) continue;
        return itensDe(l.itens);
    }
    // Reached, for example, by kSituacao in a system that is neither Ipm nor Conam, as that field
    // has no unconditional row.
    return {};
}

QString TnConfiguradorCamposNFSe::GetListaRegimeEspecialTributacaoPortoVelhoRO()
{
    return linhasCrLf(itensDe(kRegimePortoVelho));
}

QString TnConfiguradorCamposNFSe::GetListaSituacaoTributariaConam()
{
    return linhasCrLf(itensDe(kSituacaoConam));
}

void TnConfiguradorCamposNFSe::Configurar()
{
    if (!m_ds) return;
    const TnField* escrit = m_ds->FindField(QStringLiteral("CODIGOESCRIT"));
    // With no CODIGOESCRIT field, or a null one, the filling still goes ahead, with system number
    // 0.
    Configurar(escrit && !escrit->IsNull() ? TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit->AsInteger()) : 0);
}

void TnConfiguradorCamposNFSe::Configurar(int sistemaNFSe)
{
    if (!m_ds) return;
    for (const QString& campo : Campos())
        if (TnField* f = m_ds->FindField(campo)) {
            const QStringList lista = Lista(campo, sistemaNFSe, m_versao);
            // Assigning an empty list would wipe the choices the field already has.
            if (!lista.isEmpty()) f->Definicao.NomesValores = lista;
        }
}

void TnConfiguradorCamposNFSe::OferecerSemRegime()
{
    TnField* f = m_ds ? m_ds->FindField(QString::fromLatin1(kRegime)) : nullptr;
    if (!f) return;
    QStringList& regimes = f->Definicao.NomesValores;
    // Compares the code after the last equals sign, not the caption, so a second call, or a list
    // that already offers 0 under another name, adds nothing.
    for (const QString& r : regimes)
        if (r.section(u'=', -1) == QLatin1String("0")) return;
    regimes.prepend(QStringLiteral("Nenhum=0"));
}
