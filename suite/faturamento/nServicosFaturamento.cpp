/*
 * Moves dates to business days, finds currency quotations and works out approximate taxes, three
 * jobs that share no state. For the taxes the order matters: set the inputs, call
 * CalcularImpostos, then MontarMensagem, which reads the stored amounts but divides them by the
 * current Valor. Changing an input without calculating again makes the text disagree with it.
 */
#include "faturamento/nServicosFaturamento.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "data/nConexao.h"
#include "campos/COTACAO.h"
#include "campos/MOEDA.h"
#include <QSet>

QDate PegarDiaUtil(const QDate& data, int codigoTabFeriado, bool avancar, int incremento)
{
    if (!data.isValid()) return data;
    const int passo = (incremento < 1 ? 1 : incremento) * (avancar ? 1 : -1);
    // The holidays of a window around the date, read once.
    QSet<QDate> feriados;
    if (codigoTabFeriado != 0) {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select DATAFERIADO from FERIADO where CODIGOTABFERIADO = ? and DATAFERIADO between ? and ?"),
            {codigoTabFeriado, data.addDays(-60), data.addDays(60)});
        while (q.next()) feriados.insert(q.value(0).toDate());
    }
    QDate d = data;
    // Each new date is tested again, so a Saturday moved forward by 1 with a holiday on Monday
    // ends on Tuesday. The bound ends the loop even for a step of 7, which from a Saturday meets
    // only Saturdays.
    for (int i = 0; i < 366; ++i) {
        const int dia = d.dayOfWeek();
        if (dia != Qt::Saturday && dia != Qt::Sunday && !feriados.contains(d)) return d;
        d = d.addDays(passo);
    }
    return d;
}

QDate DataCotacaoMoeda(int tipoCotacao, const QDate& dataBase)
{
    if (tipoCotacao == 1) return dataBase;
    if (tipoCotacao == 2) return QDate(dataBase.year(), dataBase.month(), 1);
    return QDate(dataBase.year(), 1, 1);
}

Decimal PegarCotacaoMoeda(int codigoMoeda, const QDate& dataBase, QDate* dataCotacao)
{
    // A currency that is not found gets type 0 and so takes the quotation of 1 January.
    const int tipo = VarToIntDef(PegarValorCampo(campos::MOEDA::Tabela, campos::MOEDA::TIPOCOTACAO,
                                                 TnCondicao(QStringLiteral("CODIGOMOEDA = ?"), {codigoMoeda})),
                                 0);
    const QDate data = DataCotacaoMoeda(tipo, dataBase);
    if (dataCotacao) *dataCotacao = data;
    // The date must match exactly, with no fall back to an earlier quotation. For a base date of
    // 17 May, type 2 needs a row on 1 May.
    const QVariant v = PegarValorCampo(campos::COTACAO::Tabela, campos::COTACAO::VALORCOTACAO,
                                       TnCondicao(QStringLiteral("CODIGOMOEDA = ? and DATACOTACAO = ?"), {codigoMoeda, data}));
    if (v.isNull() || !v.isValid()) return Decimal();
    bool ok = true;
    Decimal d;
    // A stored value that cannot be converted counts as no quotation, so the caller gets 0 and no
    // exception.
    try {
        d = Decimal::fromVariant(v, 6);
    } catch (...) {
        ok = false;
    }
    return ok ? d : Decimal();
}

TnValorIBPT::TnValorIBPT(QString siglaEstado, QString descrLei) : m_uf(std::move(siglaEstado)), m_lei(std::move(descrLei)) {}

void TnValorIBPT::CalcularImpostos()
{
    // A Valor of 200 at 13.45 per cent gives 26.9000.
    auto calc = [this](const Decimal& aliq) { return RoundValor(Valor * aliq / Decimal(100), 4); };
    m_federal = calc(AliqFederal);
    m_municipal = calc(AliqMunicipal);
    m_estadual = calc(AliqEstadual);
    m_importado = calc(AliqImportado);
}

QString TnValorIBPT::MontarMensagem() const
{
    // The percentages are worked back from the amounts, not taken from the inputs, which also
    // yields one for the total: 26.90 of 200 shows as 13.45. A zero price shows 0 and avoids the
    // division.
    auto taxa = [this](const Decimal& v) {
        return Valor.isZero() ? Decimal() : RoundValor(v * Decimal(100) / Valor, 2);
    };
    const Decimal total = ValorTotal();
    QString s = QStringLiteral("Val Aprox Tributos R$ %1 (%2%): Federal R$ %3 (%4%), Estadual R$ %5 (%6%), Municipal R$ %7 (%8%).")
                    .arg(FormatarValor(total, Mascara), FormatarValor(taxa(total)), FormatarValor(m_federal, Mascara),
                         FormatarValor(taxa(m_federal)), FormatarValor(m_estadual, Mascara), FormatarValor(taxa(m_estadual)),
                         FormatarValor(m_municipal, Mascara), FormatarValor(taxa(m_municipal)));
    QString fonte = Fonte.trimmed();
    // The law text given at construction is used only when Fonte is blank. With just a key, the
    // outer trim removes the joining space, and with neither the ending is left out.
    if (fonte.isEmpty()) fonte = m_lei.trimmed();
    if (!fonte.isEmpty() || !Chave.trimmed().isEmpty())
        s += QStringLiteral(" Fonte: %1").arg((fonte + u' ' + Chave.trimmed()).trimmed());
    return s;
}
