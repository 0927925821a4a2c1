#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestRetorno_U.h"
#include "core/nExceptions.h"
#include <QHash>

QString TarvoSCaixaContaLayout()
{
    return QStringLiteral("O leiaute escolhido não pertence ao banco da conta caixa informada. "
                          "Escolha o leiaute do banco da conta caixa.");
}

QString TarvoSLeiauteIndisponivel() { return QStringLiteral("Leiaute \"%1\" ainda não disponível."); }

namespace TarvoLeiautesRemessa {

namespace {

QHash<QString, TnFabricaDestino>& fabricas()
{
    static QHash<QString, TnFabricaDestino> f;
    return f;
}

[[noreturn]] void indisponivel(const QString& caption)
{
    throw EnException(TarvoSLeiauteIndisponivel().arg(caption));
}

} // namespace

const QList<TnLeiauteRemessa>& Remessa()
{
    static const QList<TnLeiauteRemessa> t{
        {QStringLiteral("AILOS - Padrão CNAB 240"), 31, {85}, QStringLiteral("TTarvoRemDestCECRED240")},
        {QStringLiteral("BANCOOB - Padrão 400"), 13, {756}, QStringLiteral("TTarvoRemDestBANCOOB400")},
        {QStringLiteral("BANCOOB - Padrão 240"), 26, {756}, QStringLiteral("TTarvoRemDestBANCOOB240")},
        {QStringLiteral("Banrisul - Padrão 400"), 23, {41}, QStringLiteral("TTarvoRemDestBANRISUL400")},
        {QStringLiteral("Banrisul - Padrão 400 Verso Sacado"), 25, {41}, QStringLiteral("TTarvoRemDestBANRISULSacado")},
        {QStringLiteral("BB - Padrão CNAB 240"), 1, {1}, QStringLiteral("TTarvoRemDestBB240")},
        {QStringLiteral("BB - Padrão 250"), 24, {1}, QStringLiteral("TTarvoRemDestBB250")},
        {QStringLiteral("BESC - Padrão 400"), 9, {27}, QStringLiteral("TTarvoRemDestBESC400")},
        {QStringLiteral("Bradesco - Padrão 400"), 15, {237}, QStringLiteral("TTarvoRemDestBRADESCO")},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred"), 16, {237}, QStringLiteral("TTarvoRemDestBRADESCO")},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred"), 16, {91, 136}, QStringLiteral("TTarvoRemDestUnicredBra400")},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred - SC"), 35, {237}, QStringLiteral("TTarvoRemDestBRADESCO")},
        {QStringLiteral("Bradesco - Padrão 240"), 45, {}, QString()},
        {QStringLiteral("CEF - Padrão CNAB 240"), 3, {104}, QStringLiteral("TTarvoRemDestCEF240")},
        {QStringLiteral("CEF - Padrão CNAB 240 SIGCB"), 27, {104}, QStringLiteral("TTarvoRemDestCEF240")},
        {QStringLiteral("CEF - Padrão CNAB 400"), 4, {104}, QStringLiteral("TTarvoRemDestCEF400")},
        {QStringLiteral("HSBC - Padrão CNAB 240"), 21, {399}, QStringLiteral("TTarvoRemDestHSBC240")},
        {QStringLiteral("Itaú - Padrão 400"), 19, {341}, QStringLiteral("TTarvoRemDestITAU400")},
        {QStringLiteral("Mercantil - Padrão CNAB 400"), 37, {389}, QStringLiteral("TTarvoRemDestMERCANTIL400")},
        {QStringLiteral("Nordeste - Padrão CNAB 400"), 38, {4}, QStringLiteral("TTarvoRemDestNORDESTE400")},
        {QStringLiteral("Real - Padrão CNAB 240"), 5, {275, 356}, QStringLiteral("TTarvoRemDestREAL240")},
        {QStringLiteral("Safra - Padrão CNAB 400"), 46, {422}, QStringLiteral("TTarvoRemDestSAFRA400")},
        {QStringLiteral("Santander - Padrão 240"), 17, {8, 33, 351, 353}, QStringLiteral("TTarvoRemDestSANTANDER240")},
        {QStringLiteral("SICOOB - Padrão 240 - PR"), 28, {1}, QStringLiteral("TTarvoRemDestSICOOB240")},
        {QStringLiteral("SICOOB - Padrão 240"), 29, {756}, QStringLiteral("TTarvoRemDestBANCOOB240")},
        {QStringLiteral("SICOOB - Padrão 400"), 30, {756}, QStringLiteral("TTarvoRemDestBANCOOB400")},
        {QStringLiteral("SICOOB - Padrão CNAB 400 - Corresp. Bradesco"), 39, {237},
         QStringLiteral("TTarvoRemDestSICOOBBradesco400")},
        {QStringLiteral("Sicredi - Padrão 400"), 7, {748}, QStringLiteral("TTarvoRemDestSICREDI400")},
        {QStringLiteral("Unibanco - Padrão 400"), 11, {409}, QStringLiteral("TTarvoRemDestUNIBANCO400")},
        {QStringLiteral("Unicred - Padrão CNAB 240"), 50, {91, 136}, QStringLiteral("TTarvoRemDestUnicred240")},
        {QStringLiteral("Unicred - Padrão CNAB 400"), 32, {91, 136}, QStringLiteral("TTarvoRemDestUnicred400")},
        {QStringLiteral("Uniprime - Padrão CNAB 400"), 47, {84}, QStringLiteral("TTarvoRemDestUniprime400")},
    };
    return t;
}

const QList<TnLeiauteRetorno>& Retorno()
{
    static const QList<TnLeiauteRetorno> t{
        {QStringLiteral("AILOS Padrão CNAB 240"), 31, {85}, QStringLiteral("TTarvoRemDestCECRED240")},
        {QStringLiteral("BANCOOB - Padrão 400"), 13, {756}, QStringLiteral("TTarvoRemDestBANCOOB400")},
        {QStringLiteral("BANCOOB - Padrão 240"), 26, {756}, QStringLiteral("TTarvoRemDestBANCOOB240")},
        {QStringLiteral("SICOOB - Padrão 240"), 33, {756}, QStringLiteral("TTarvoRemDestSICOOB240")},
        {QStringLiteral("SICOOB - Padrão 240 - Corresp. BB"), 40, {1, 756}, QStringLiteral("TTarvoRemDestSICOOBBB240")},
        {QStringLiteral("SICOOB - Padrão CNAB 400 - Corresp. Bradesco"), 39, {756}, QStringLiteral("TTarvoRemDestSICOOBBradesco400")},
        {QStringLiteral("Banrisul - Padrão 400"), 23, {41}, QStringLiteral("TTarvoRemDestBANRISUL400")},
        {QStringLiteral("BB - Padrão CNAB 240"), 1, {1}, QStringLiteral("TTarvoRemDestBB240")},
        {QStringLiteral("BESC - Padrão 400"), 9, {27}, QStringLiteral("TTarvoRemDestBESC400")},
        {QStringLiteral("Bradesco - Padrão 400"), 15, {237}, QStringLiteral("TTarvoRemDestBRADESCO")},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred"), 16, {91}, QStringLiteral("TTarvoRemDestUnicredBra400")},
        {QStringLiteral("CEF - Padrão CNAB 240"), 3, {104}, QStringLiteral("TTarvoRemDestCEF240")},
        {QStringLiteral("CEF - Padrão CNAB SIGCB 400"), 24, {104}, QStringLiteral("TTarvoRemDestCEFSIGCB400")},
        {QStringLiteral("CEF - Padrão CNAB 400"), 25, {104}, QStringLiteral("TTarvoRemDestCEF400")},
        {QStringLiteral("HSBC - Padrão CNAB 240"), 21, {399}, QStringLiteral("TTarvoRemDestHSBC240")},
        {QStringLiteral("Itaú - Padrão 400"), 19, {341}, QStringLiteral("TTarvoRemDestITAU400")},
        {QStringLiteral("Mercantil - Padrão CNAB 400"), 37, {389}, QStringLiteral("TTarvoRemDestMERCANTIL400")},
        {QStringLiteral("Nordeste - Padrão CNAB 400"), 38, {4}, QStringLiteral("TTarvoRemDestNORDESTE400")},
        {QStringLiteral("Real - Padrão CNAB 240"), 5, {275, 356}, QStringLiteral("TTarvoRemDestREAL240")},
        {QStringLiteral("Safra - Padrão CNAB 400"), 42, {422}, QStringLiteral("TTarvoRemDestSAFRA400")},
        {QStringLiteral("Santander - Padrão 240"), 17, {8, 33, 275, 351, 353, 356}, QStringLiteral("TTarvoRemDestSANTANDER240")},
        {QStringLiteral("Sicredi - Padrão 400"), 7, {748}, QStringLiteral("TTarvoRemDestSICREDI400")},
        {QStringLiteral("Unibanco - Padrão 400"), 11, {409}, QStringLiteral("TTarvoRemDestUNIBANCO400")},
        {QStringLiteral("Unicred - Padrão CNAB 240"), 50, {136}, QStringLiteral("TTarvoRemDestUnicred240")},
        {QStringLiteral("Unicred - Padrão CNAB 400"), 41, {136}, QStringLiteral("TTarvoRemDestUnicred400")},
    };
    return t;
}

QStringList ItensRemessa()
{
    QStringList itens;
    QList<int> vistos;
    for (const TnLeiauteRemessa& l : Remessa()) {
        if (vistos.contains(l.Leiaute)) continue;
        vistos << l.Leiaute;
        itens << l.Caption + u'=' + QString::number(l.Leiaute);
    }
    return itens;
}

QStringList ItensRetorno()
{
    QStringList itens;
    for (const TnLeiauteRetorno& l : Retorno()) itens << l.Caption + u'=' + QString::number(l.Leiaute);
    return itens;
}

QString ClasseRemessa(int leiaute, int banco)
{
    for (const TnLeiauteRemessa& l : Remessa())
        if (l.Leiaute == leiaute && l.Bancos.contains(banco) && !l.Classe.isEmpty()) return l.Classe;
    throw EnException(TarvoSCaixaContaLayout());
}

QString ClasseRetorno(int leiaute)
{
    for (const TnLeiauteRetorno& l : Retorno())
        if (l.Leiaute == leiaute) return l.Classe;
    return QString();
}

std::unique_ptr<TnDestinoRem> CriarDestinoRemessa(int leiaute, int banco)
{
    const QString classe = ClasseRemessa(leiaute, banco);
    const auto it = fabricas().constFind(classe);
    if (it == fabricas().constEnd()) {
        QString caption;
        for (const TnLeiauteRemessa& l : Remessa())
            if (l.Leiaute == leiaute) caption = l.Caption;
        indisponivel(caption);
    }
    return (*it)();
}

std::unique_ptr<TnDestinoRem> CriarDestinoRetorno(int leiaute)
{
    QString caption = QString::number(leiaute);
    for (const TnLeiauteRetorno& l : Retorno())
        if (l.Leiaute == leiaute) caption = l.Caption;
    const auto it = fabricas().constFind(ClasseRetorno(leiaute));
    if (it == fabricas().constEnd()) indisponivel(caption);
    std::unique_ptr<TnDestinoRem> d = (*it)();
    // The banks whose header the layout reads.
    if (auto* r = dynamic_cast<TTarvoRemDestRetorno*>(d.get()))
        for (const TnLeiauteRetorno& l : Retorno())
            if (l.Leiaute == leiaute) r->BancosRetorno = l.Bancos;
    return d;
}

QString RecusaRemessa(int leiaute, const QString& protesto, const QString& emissao, const QString& juro,
                      const QString& multa)
{
    const QString p = protesto.trimmed(), e = emissao.trimmed();
    if (leiaute == 26 && p == u"2")
        return QStringLiteral("A opção de Protesto selecionada não está disponível para o \"Leiaute BANCOOB - Padrão 240\".");
    if ((leiaute == 26 || leiaute == 29) && e == u"1")
        return QStringLiteral("A Emissão de Boleto selecionada não está disponível para o \"%1\".")
            .arg(leiaute == 26 ? QStringLiteral("Leiaute BANCOOB - Padrão 240") : QStringLiteral("Leiaute SICOOB - Padrão 240"));
    if (leiaute == 46 && p == u"2")
        return QStringLiteral("A opção de Protesto selecionada não está disponível para o leiaute \"Safra - Padrão CNAB 400\".");
    if (e == u"3" && leiaute != 1 && leiaute != 26 && leiaute != 29)
        return QStringLiteral("A Emissão de Boleto selecionada disponibiliza apenas os Leiautes \"BB - Padrão CNAB 240\", "
                              "\"Leiaute BANCOOB - Padrão 240\" e \"Leiaute SICOOB - Padrão 240\".");
    if (leiaute == 13 || leiaute == 30) {
        if (e != u"2")
            throw EnException(QStringLiteral(
                "A única opção de Emissão de Boleto disponível para o layout Bancoob 400 é a \"Cliente Emite\""));
        if (juro.trimmed() == u"1")
            throw EnException(QStringLiteral("As únicas opções de Tipo de Juro disponíveis para o layout Bancoob 400 são: "
                                             "\"Taxa Mensal\" e \"Isento\""));
        if (multa.trimmed() == u"1")
            throw EnException(QStringLiteral("As únicas opções de Tipo de Multa disponíveis para o layout Bancoob 400 são: "
                                             "\"Sem Multa\" e \"Percentual\""));
    }
    return QString();
}

void RegistrarDestino(const QString& classe, TnFabricaDestino fabrica) { fabricas().insert(classe, std::move(fabrica)); }
void RemoverDestino(const QString& classe) { fabricas().remove(classe); }
bool DestinoDisponivel(const QString& classe) { return fabricas().contains(classe); }

} // namespace TarvoLeiautesRemessa
