/*
 * Ties a client to a registered person whose key is the client's code. Leaving the code field
 * copies the person's names and tax id into the client's blank fields; validation later checks the
 * code's range and that the person exists, throwing on failure.
 */
#include "cadastros/KestuDMCliente_U.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "campos/CLIENTE.h"

N_REGISTRAR_CLASSE(TKestuDMCliente);

namespace {
const QString kCodigo = QStringLiteral("CODIGOCLIENTE");
}

void TKestuDMCliente::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(kCodigo, Qt::CaseInsensitive) != 0 || campo.IsNull()) return;
    namespace P = campos::PESSOAFINANCEIRO;
    const QVariantList pessoa = PegarValorCampo(P::Tabela, QStringLiteral("NOME, APELIDO, INSCFEDERAL, TIPOINSCFEDERAL"),
                                                TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {campo.AsInteger()}))
                                    .toList();
    // Without all four values nothing is copied and no error is raised here; an unregistered code
    // is refused in ValidarDado.
    if (pessoa.size() < 4) return;
    // The person's kinds (CNPJ 1, CPF 2) are the client's CNPJ 2 and CPF 1.
    if (TnField* tipo = Campo(campos::CLIENTE::TIPOINSCR); tipo && tipo->IsNull() && !pessoa.at(3).isNull()) {
        const int t = pessoa.at(3).toInt();
        // Kinds 1 and 2 swap, 3 stays 3, and any other value leaves the field null.
        if (t >= 1 && t <= 3) tipo->SetValue(t == 1 ? 2 : t == 2 ? 1 : 3);
    }
    const std::pair<const char*, QVariant> copias[] = {
        {"RAZAOSOCIALCLIENTE", pessoa.at(0)}, {"NOMEFANTASIACLIENTE", pessoa.at(1)}, {"INSCRFEDERAL", pessoa.at(2)}};
    for (const auto& [nome, valor] : copias) {
        TnField* f = Campo(QString::fromLatin1(nome));
        // Filling blank fields alone keeps what the user has typed. The text is cut to the field's
        // size, or to 100 characters when it states none.
        if (f && f->AsString().trimmed().isEmpty() && !valor.toString().trimmed().isEmpty())
            f->SetAsString(valor.toString().trimmed().left(f->Size() > 0 ? f->Size() : 100));
    }
}

void TKestuDMCliente::VerificarCodigoCliente(const TnField& campo)
{
    if (campo.IsNull()) return;
    // Read as 64 bits so that the range is judged before ValidarDado takes the code as an int.
    const qint64 codigo = campo.AsLargeInt();
    if (codigo < 1 || codigo > 999999999) throw EnField(campo.FieldName(), KestuSCodigoClienteInvalido());
}

void TKestuDMCliente::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* codigo = Campo(kCodigo);
    if (!codigo || codigo->IsNull()) return;
    VerificarCodigoCliente(*codigo);
    if (!PegarTemRegistro(campos::PESSOAFINANCEIRO::Tabela,
                          TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {codigo->AsInteger()})))
        throw EnField(kCodigo, FormatarTexto(KestuSPessoaNaoCadastrada(), {codigo->AsString()}));
}
