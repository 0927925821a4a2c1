/*
 * Turns people of PESSOA that have no financial person into rows of PESSOAFINANCEIRO, with an
 * address and contacts. Executar loads the whole selection into memory first, then takes the
 * people one at a time, each in a transaction scope of its own. Smaller scopes inside it cover
 * each try at the insert and each contact, so that a failure there does not undo the rest of the
 * person. FCodigoPessoaFinNovo carries the new code from the insert to the address and contacts,
 * and FListaErro gathers the people that failed for the closing messages.
 */
#include "TarvoDPImportarFornecedorCliente_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "pessoas/nPessoaEndereco.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPImportarFornecedorCliente);

namespace {

// A person to import, as the query gives it.
struct TnMapperPessoa {
    QVariant CodigoPessoa, NomePessoa, TipoInscr, InscrFederal, CodigoEmpresa, CodigoEstab, NumEnderPessoa,
        ComplEnderPessoa, LogradPessoa, EnderecoPessoa, BairroEnderPessoa, SiglaEstado, CodigoMunic, CepEnderPessoa,
        DddFone, NumeroFone, Email;
};

// A null becomes empty text, so later tests need only isEmpty.
QString textoDe(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// Trimming comes first, so "AV. " is still seen to end in a dot and gives "AV". Only one mark
// goes: "AV.:" gives "AV.".
QString TTarvoDPImportarFornecedorCliente::Arrumar(const QString& texto)
{
    QString t = texto.trimmed();
    if (!t.isEmpty() && (t.endsWith(u',') || t.endsWith(u'.') || t.endsWith(u':'))) t.chop(1);
    return t;
}

QString TTarvoDPImportarFornecedorCliente::MascaraTelefone(const QString& numero)
{
    // "(011) 3333-4444" becomes 01133334444, loses the zero and is split into 11 and 33334444.
    // Eight digits without an area code fit neither length and come back as plain digits.
    QString d = LimparStrToInteger(numero);
    // An area code written with its leading zero ("011").
    if ((d.size() == 11 || d.size() == 12) && d.startsWith(u'0')) d.remove(0, 1);
    if (d.size() == 10 || d.size() == 11) return FormatarTelefone(d.left(2), d.mid(2));
    return d;
}

void TTarvoDPImportarFornecedorCliente::Executar()
{
    TnDMPowerParam::Executar();
    FListaErro.clear();
    FCountImportacao = 0;
    auto& con = nDMConexao();

    // Called both when the selection fails to load and at the normal end, so the user gets a count
    // in either case.
    auto resumo = [this] {
        if (FCountImportacao == 0) Msg(ntMsgAviso, QStringLiteral("Nenhum Registro foi Importado."));
        else if (FCountImportacao == 1) Msg(ntMsgConfirmacao, QStringLiteral("1 Registro Foi Importado."));
        else Msg(ntMsgConfirmacao, QStringLiteral("%1 Registros Foram Importados.").arg(FCountImportacao));
        if (!FListaErro.isEmpty()) {
            Msg(ntMsgErro, QStringLiteral("Houve %1 Registro(s) não Importado(s), Verifique!").arg(FListaErro.size()));
            // The reasons hang under the message just raised; with no last message they are not
            // shown.
            if (TnMensagem* m = MsgTree().Ultima())
                for (const QString& e : FListaErro) TnMsgTree::AddFilho(*m, ntMsgErro, e);
        }
    };

    std::vector<TnMapperPessoa> pessoas;
    try {
        // The chosen persons without a financial person, each with the lowest
        // company and establishment of its tax number, compared by its digits
        // (blank and all-zero numbers, whatever their mask, do not count).
        const QString semMascara = SqlInscricaoSemMascara(QStringLiteral("FI2.INSCRFEDERAL"));
        // %1 stands twice, in the select and in the group by, and one arg() call fills both. The
        // grouped subquery gives one row for each bare tax number, so this join cannot repeat a
        // person.
        QString sql = QStringLiteral(
            "select PE.CODIGOPESSOA, PE.NOMEPESSOA, PE.TIPOINSCR, PE.INSCRFEDERAL, FI.CODIGOEMPRESA, FI.CODIGOESTAB, "
            "PE.NUMENDERPESSOA, PE.COMPLENDERPESSOA, PE.LOGRADPESSOA, PE.ENDERECOPESSOA, PE.BAIRROENDERPESSOA, "
            "PE.SIGLAESTADO, PE.CODIGOMUNIC, PE.CEPENDERPESSOA, PE.DDDFONE, PE.NUMEROFONE, PE.EMAIL from PESSOA PE "
            "left join (select min(FI2.CODIGOEMPRESA) CODIGOEMPRESA, min(FI2.CODIGOESTAB) CODIGOESTAB, %1 INSCRSEMMASCARA "
            "from ESTAB FI2 where %2 group by %1) FI on FI.INSCRSEMMASCARA = %3 "
            "left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOA = PE.CODIGOPESSOA where PF.CODIGOPESSOA is null")
                          .arg(semMascara, SqlInscricaoDeAlguem(QStringLiteral("FI2.INSCRFEDERAL")),
                               SqlInscricaoSemMascara(QStringLiteral("PE.INSCRFEDERAL")));
        const TnCondicao filtro =
            FilterInterval(QStringLiteral("PE.CODIGOPESSOA"), Param(QStringLiteral("pCodigoPessoa")).GetAsString().trimmed(), true);
        // The filter's text goes straight after the where clause, so when it is not empty it has
        // to bring its own "and".
        sql += u' ' + filtro.Sql + QStringLiteral(" order by PE.CODIGOPESSOA");
        QSqlQuery q = con.Executar(sql, filtro.Valores);
        while (q.next()) {
            TnMapperPessoa p;
            // These pointers follow the select's column order. A column added or moved there has
            // to change here too, along with the 17 below.
            QVariant* campos[] = {&p.CodigoPessoa,  &p.NomePessoa,      &p.TipoInscr,      &p.InscrFederal,
                                  &p.CodigoEmpresa, &p.CodigoEstab,     &p.NumEnderPessoa, &p.ComplEnderPessoa,
                                  &p.LogradPessoa,  &p.EnderecoPessoa,  &p.BairroEnderPessoa, &p.SiglaEstado,
                                  &p.CodigoMunic,   &p.CepEnderPessoa,  &p.DddFone,        &p.NumeroFone,
                                  &p.Email};
            for (int i = 0; i < 17; ++i) *campos[i] = q.value(i);
            pessoas.push_back(std::move(p));
        }
    } catch (...) {
        resumo();
        throw;
    }

    const QString insertContato = QStringLiteral(
        "insert into PESSOACONTATO (CODIGOPESSOAFIN, CODIGOPESSOACONTATO, TIPOCONTATO, VALOR, MSN, EDOC, DTCADASTRO) "
        "values (?, ?, ?, ?, '0', '0', ?)");
    for (const TnMapperPessoa& p : pessoas) {
        try {
            TnTransacaoScope transacao;
            // Under the lock of the persons' codes, held to the commit: a
            // person that another desktop imported meanwhile is left out.
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN"));
            // Leaving by continue counts the person neither as imported nor as failed; the scope
            // ends without a commit.
            if (PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOPESSOA = ?"), {p.CodigoPessoa})))
                continue;
            // The financial person: a code taken under the numbering lock; a
            // code another desktop took meanwhile is replaced by the next one,
            // a few times at most.
            for (int tentativa = 1;; ++tentativa) {
                FCodigoPessoaFinNovo =
                    nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN")).toInt();
                const QVariant sequencia = nDMSQLDataSet().PegarProximoCodigo(
                    QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("SEQUENCIA"),
                    CondicaoMesmaInscricao(QStringLiteral("INSCFEDERAL"), textoDe(p.InscrFederal)));
                try {
                    // In PostgreSQL a failed statement blocks the whole transaction; this inner
                    // scope lets a duplicate key be undone alone, so that the next code can be
                    // tried.
                    TnTransacaoScope tentativaScope;
                    con.Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOEMPRESA, CODIGOESTAB, "
                                                "CODIGOPESSOA, NOME, TIPOINSCFEDERAL, SEQUENCIA, INSCFEDERAL, DTCADASTRO) "
                                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {FCodigoPessoaFinNovo, p.CodigoEmpresa, p.CodigoEstab, p.CodigoPessoa, p.NomePessoa,
                                  p.TipoInscr, sequencia, p.InscrFederal, Date()});
                    tentativaScope.Commit();
                    break;
                } catch (const EnChaveDuplicada&) {
                    // On the tenth duplicate the exception reaches the outer catch and the person
                    // goes to FListaErro.
                    if (tentativa >= kTentativasCodigo) throw;
                }
            }
            // The address, when it names a municipality and a street.
            if (!p.CodigoMunic.isNull() && !p.EnderecoPessoa.isNull()) {
                TnPessoaEndereco e(FCodigoPessoaFinNovo, 0, 1);
                e.Numero = p.NumEnderPessoa.isNull() ? QVariant() : QVariant(p.NumEnderPessoa.toString());
                e.Complemento = textoDe(p.ComplEnderPessoa);
                // "R." loses its dot and then becomes RUA, as does an empty type.
                QString tipo = Arrumar(textoDe(p.LogradPessoa));
                if (tipo.isEmpty() || tipo.compare(QStringLiteral("R"), Qt::CaseInsensitive) == 0) tipo = QStringLiteral("RUA");
                e.SetDescrTipoLograd(tipo);
                e.Logradouro = Arrumar(textoDe(p.EnderecoPessoa));
                const QString bairro = textoDe(p.BairroEnderPessoa).trimmed();
                e.Bairro = bairro.isEmpty() ? QStringLiteral("Centro") : bairro;
                e.SiglaEstado = textoDe(p.SiglaEstado);
                e.CodigoMunicipio = p.CodigoMunic.toInt();
                e.Cep = textoDe(p.CepEnderPessoa);
                e.AtualizarOuInserirEndereco();
            }
            // Contacts: one that cannot be written is left out, the person
            // stays (each in a savepoint of its own).
            auto contato = [&](int tipo, const QString& valor) {
                // The contact's number is counted within the new financial person, whose row is
                // already in this transaction.
                try {
                    TnTransacaoScope c;
                    const QVariant numero = nDMSQLDataSet().PegarProximoCodigo(
                        QStringLiteral("PESSOACONTATO"), QStringLiteral("CODIGOPESSOACONTATO"),
                        TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {FCodigoPessoaFinNovo}));
                    con.Executar(insertContato, {FCodigoPessoaFinNovo, numero, tipo, valor, Date()});
                    c.Commit();
                } catch (const std::exception&) {
                }
            };
            // Area code and number are joined before the mask, which splits them again: 011 and
            // 33334444 give (11) 3333-4444.
            if (!textoDe(p.NumeroFone).trimmed().isEmpty())
                contato(3, MascaraTelefone(textoDe(p.DddFone) + textoDe(p.NumeroFone)));
            // Several addresses may share the field, divided by ';', and each is tried as a
            // contact of its own.
            if (!textoDe(p.Email).trimmed().isEmpty())
                for (const QString& email : textoDe(p.Email).split(u';')) contato(7, email);
            transacao.Commit();
            ++FCountImportacao;
        } catch (const std::exception& e) {
            // Nothing of this person was committed, and the loop goes on with the next.
            FListaErro << QStringLiteral("Erro na Importação da Pessoa %1 - %2: %3")
                              .arg(textoDe(p.CodigoPessoa), textoDe(p.NomePessoa), nTextoErro(e));
        }
    }
    resumo();
}
