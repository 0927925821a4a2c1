/*
 * Maintains cash and bank accounts, with rules for CODIGOCEDENTE that depend on the bank. The bank
 * in the editor decides which fields are enabled, entering CODIGOCEDENTE during an edit writes a
 * proposal built from the account number and digit, and ValidarDado checks the result together
 * with the account code and the cash plan. Proposal and check are independent: the format table
 * serves eight banks, while the check knows only banks 1 and 104.
 */
#include "TarvoDMCaixaConta_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/BANCO.h"
#include "campos/DOVRACFGCONTA.h"
#include "campos/DOVRACONTA.h"

N_REGISTRAR_CLASSE(TTarvoDMCaixaConta);

namespace Caixa = campos::CAIXACONTA;

namespace {

// Widths are in characters and leave out the hyphen. For bank 1, 8 + 1 + 1 gives the 10
// characters, hyphen in ninth place, that VerificarCodigoCedente demands; the two must change
// together.
struct TFormatoCedente {
    int banco;
    int larguraConta;
    int larguraDigito;
};

constexpr TFormatoCedente kFormatosCedente[] = {
    {1, 8, 1},   {409, 6, 1}, {756, 6, 1}, {341, 5, 1}, {237, 7, 1},
    {275, 7, 1}, {356, 7, 1}, {399, 5, 2},
};

// True when `codigo` holds `c` and every occurrence stands at one of the
// 1-based positions given.
bool posicoesSomente(const QString& codigo, QChar c, std::initializer_list<int> posicoes)
{
    bool achou = false;
    for (int i = 0; i < codigo.size(); ++i) {
        if (codigo[i] != c) continue;
        achou = true;
        if (std::find(posicoes.begin(), posicoes.end(), i + 1) == posicoes.end()) return false;
    }
    return achou;
}

} // namespace

// Pads both parts with zeros on the left: bank 237, account 12345, digit 6 gives "0012345-6". A
// bank outside the table gives a null string, which the caller reads as no proposal.
QString TTarvoDMCaixaConta::PropostaCodigoCedente(int banco, qint64 numeroConta, const QString& digito)
{
    for (const auto& f : kFormatosCedente) {
        if (f.banco != banco) continue;
        const QString conta = QString::number(numeroConta);
        const QString dv = digito.trimmed();
        // Too many digits raise instead of being cut: account 1234567 at bank 341, five wide,
        // fails with the mask "00000-0" in the message.
        if (conta.size() > f.larguraConta || dv.size() > f.larguraDigito)
            throw EnField(Caixa::CODIGOCEDENTE,
                          FormatarTexto(TarvoSCedenteFormato, {QString(f.larguraConta, u'0') + u'-' + QString(f.larguraDigito, u'0')}));
        return PreencherEsquerda(conta, f.larguraConta, u'0') + u'-' + PreencherEsquerda(dv, f.larguraDigito, u'0');
    }
    return QString();
}

// Returns the error text, or a null string when the code is accepted; banks without a rule here
// accept any code.
QString TTarvoDMCaixaConta::VerificarCodigoCedente(int banco, const QString& codigo)
{
    if (banco == 104) {
        // A 14-character code must hold a dot, and only at position 4 or 13; a code with no dot
        // fails too.
        if (codigo.size() == 14)
            return posicoesSomente(codigo, u'.', {4, 13}) ? QString() : TarvoSCedenteCaixa104;
        return (codigo.size() == 6 || codigo.size() == 7) ? QString() : TarvoSCedenteCaixa104Tamanho;
    }
    if (banco == 1)
        return (codigo.size() == 10 && posicoesSomente(codigo, u'-', {9})) ? QString() : TarvoSCedenteBB;
    return QString();
}

int TTarvoDMCaixaConta::BancoInformado() const
{
    // The text in the editor comes first, so the fields follow the bank while it is being typed.
    // Empty or non-numeric text counts as bank 0.
    const std::optional<QString> texto = Form() ? Form()->TextoEditor(QStringLiteral("CODIGOBANCO")) : std::nullopt;
    if (!texto) return Campo(Caixa::CODIGOBANCO)->AsInteger();
    bool ok = false;
    const int banco = texto->trimmed().toInt(&ok);
    return ok ? banco : 0;
}

void TTarvoDMCaixaConta::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form)
        form->LimitarCaracteres(QStringLiteral("CODIGOCEDENTE"),
                                m_aceitosCedente.isEmpty() ? CaracteresCodigoCedente() : m_aceitosCedente);
}

void TTarvoDMCaixaConta::EntrarCampo(TnField& campo)
{
    TnDMClientDataSet::EntrarCampo(campo);
    if (campo.FieldName().compare(QLatin1String("CODIGOCEDENTE"), Qt::CaseInsensitive) == 0)
        nClientDataSetCODIGOCEDENTEEnter();
}

void TTarvoDMCaixaConta::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const int banco = BancoInformado();
    EdEnabledField(Caixa::NUMEROCONVENIO, banco != 0);
    EdEnabledField(Caixa::CODIGOCEDENTE, banco != 0);
    EdEnabledField(Caixa::NUMEROARQREM, banco != 0);
    bool posto = false;
    // The bank table is queried only for a positive code; a bank that is not found leaves
    // POSTOBENEFICIARIO disabled.
    if (banco > 0) {
        const QVariant v = PegarValorCampo(campos::BANCO::Tabela, campos::BANCO::POSTOBENEFICIARIO,
                                           TnCondicao(QStringLiteral("CODIGOBANCO = ?"), {banco}));
        posto = v.toString().trimmed() == QLatin1String("1");
    }
    EdEnabledField(Caixa::POSTOBENEFICIARIO, posto);
}

void TTarvoDMCaixaConta::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    // The set is kept for a later DepoisConfigurar; a form that already exists is restricted right
    // away.
    m_aceitosCedente = CaracteresCodigoCedente();
    if (Form()) Form()->LimitarCaracteres(QStringLiteral("CODIGOCEDENTE"), m_aceitosCedente);
}

void TTarvoDMCaixaConta::nClientDataSetCODIGOCEDENTEEnter()
{
    const auto estado = nClientDataSet->State();
    // Merely moving through the field while browsing must not write to the row.
    if (estado != TnDataSetState::Edit && estado != TnDataSetState::Insert) return;
    const QString proposta = PropostaCodigoCedente(Campo(Caixa::CODIGOBANCO)->AsInteger(),
                                                   Campo(Caixa::NUMEROCONTA)->AsLargeInt(),
                                                   Campo(Caixa::DIGITOCONTA)->AsString());
    // The proposal replaces whatever the field held.
    if (!proposta.isNull()) Campo(Caixa::CODIGOCEDENTE)->SetValue(proposta);
}

// The first digit of the account's classification picks the group column: "3.1.02" reads
// TIPOGRUPO3, which must be 1.
void TTarvoDMCaixaConta::ValidarPlanoCaixa(int codigoConta)
{
    const TnCondicao condConta(QStringLiteral("CODIGOCONTA = ?"), {codigoConta});
    const QString classif = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::CLASSIFCONTA, condConta).toString().trimmed();
    // The group digit names one of the columns TIPOGRUPO1..TIPOGRUPO9; anything
    // else has no group configured.
    const QChar g = classif.isEmpty() ? QChar() : classif.at(0);
    QVariant tipoGrupo;
    if (g >= u'1' && g <= u'9')
        tipoGrupo = PegarValorCampo(campos::DOVRACFGCONTA::Tabela, QStringLiteral("TIPOGRUPO") + g);
    // An unknown account, a classification that does not start with 1 to 9 and a null group column
    // all end in this message.
    if (tipoGrupo.isNull()) throw EnException(TarvoSGrupoPlanoCaixaInexistente);
    if (VarToIntDef(tipoGrupo, 0) != 1) throw EnException(FormatarTexto(TarvoSTipoGrupoPlanoCaixa, {QString(g)}));
    // TIPOCONTA 1 is a summary account, which is refused even when its group is right.
    if (VarToIntDef(PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA, condConta), 0) == 1)
        throw EnException(TarvoSPlanoCaixaSintetica);
}

void TTarvoDMCaixaConta::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* codigo = Campo(Caixa::CODIGOCAIXACONTA);
    // A null code passes this check; a given one must lie between 1 and 9999.
    if (!codigo->IsNull() && (codigo->AsInteger() < 1 || codigo->AsInteger() > 9999))
        throw EnField(codigo->FieldName(), TarvoSCodigoContaInvalido);

    TnField* plano = Campo(Caixa::CODIGOCAIXAPLANO);
    if (!plano->IsNull()) ValidarPlanoCaixa(plano->AsInteger());

    TnField* cedente = Campo(Caixa::CODIGOCEDENTE);
    if (!cedente->IsNull() && !cedente->AsString().isEmpty()) {
        // Uses the bank stored in the field, not the editor text that BancoInformado prefers.
        const QString erro = VerificarCodigoCedente(Campo(Caixa::CODIGOBANCO)->AsInteger(), cedente->AsString());
        if (!erro.isEmpty()) throw EnException(erro);
    }
}
