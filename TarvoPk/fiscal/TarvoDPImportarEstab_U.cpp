/*
 * Creates a financial client for the head establishment of each company, or of the company behind
 * one chosen office. Executar() checks that no client exists yet, loads the establishments into
 * memory, opens the two registrations once and reuses them for all companies. Each company then
 * has its own transaction, in which person, address, contacts and client row share one new code. A
 * contact that fails is noted and skipped, while any other failure undoes the current company and
 * ends the run, leaving the companies already committed in place.
 */
#include "TarvoDPImportarEstab_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "pessoas/nPessoaEndereco.h"
#include "registration/nDMClientDataSet.h"
#include "campos/PESSOACONTATO.h"
#include "campos/PESSOAFINANCEIRO.h"
#include <QSqlQuery>
#include <memory>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPImportarEstab);

namespace {

// A head establishment, as the establishments' query gives it.
struct TnMapperEstabImport {
    // Kept as QVariant so that a null column stays distinct from 0 or an empty text until each
    // target field decides what to do with it.
    QVariant CODIGOEMPRESA, CODIGOESTAB, NOMEFANTASIA, NOMEEMPRESA, DESCRTIPOLOGRAD, ENDERECOESTAB, NUMENDERESTAB,
        COMPLENDERESTAB, BAIRROENDERESTAB, SIGLAESTADO, CODIGOMUNIC, CEPENDERESTAB, DDDFONE, NUMEROFONE, EMAIL,
        PAGINAINTERNET, DATAINICIOATIV, TIPOINSCR, INSCRFEDERAL, INSCRESTAD;
};

// Gives an empty text for null, for targets that take a QString.
QString importarEstabTexto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }


// A registration of the people registry or of the client data, opened and
// in import mode, freed with the run.
std::unique_ptr<TnDMClientDataSet, void (*)(TnDMClientDataSet*)> importarEstabDM(const QString& classe)
{
    auto* dm = dynamic_cast<TnDMClientDataSet*>(CriarDMNovo(classe));
    // Covers both a class that could not be created and one that is not a TnDMClientDataSet.
    if (!dm) throw EnException(QStringLiteral("Cadastro %1 não encontrado.").arg(classe));
    // The object must be released through DestruirDMDefinitivo() and not by delete. It is owned
    // before Abrir() is called, so an exception while opening still frees it.
    std::unique_ptr<TnDMClientDataSet, void (*)(TnDMClientDataSet*)> p(dm, [](TnDMClientDataSet* d) { DestruirDMDefinitivo(d); });
    p->Abrir();
    const auto estado = p->nClientDataSet->State();
    // Opening may leave the dataset on a record under edit; that record is dropped so that the
    // import begins with its own Append().
    if (estado == TnDataSetState::Edit || estado == TnDataSetState::Insert) p->nClientDataSet->Cancel();
    p->SetImportacao(true);
    return p;
}

} // namespace

// Area code "011" becomes "11", and number "1234567" becomes "31234567". A missing number is not
// filled and stays empty; the caller writes no contact when the formatted result is blank.
QString TTarvoDPImportarEstab::TelefoneContato(const QVariant& ddd, const QVariant& numero)
{
    QString d = ddd.isNull() ? QString() : LimparStrToInteger(ddd.toString());
    // Only a leading zero of a three-digit code is removed; a code such as "11" is left as it is.
    if (d.size() == 3 && d.startsWith(u'0')) d.remove(0, 1);
    QString n = numero.isNull() ? QString() : LimparStrToInteger(numero.toString());
    // A number shorter than eight digits is filled on the left with "3".
    if (!n.isEmpty() && n.size() < 8) n = n.rightJustified(8, u'3');
    return FormatarTelefone(d, n);
}

void TTarvoDPImportarEstab::Executar()
{
    TnDMPowerParam::Executar();
    auto& con = nDMConexao();
    // The import is meant for an empty client table; one existing client is enough to refuse it.
    // The same count is repeated per company below, once the lock is held.
    if (nDMSQLDataSet().PegarQtdRegistro(QStringLiteral("PESSOAFINCLIENTE")) > 0) {
        Msg(ntMsgAviso, TarvoSImpClienteExiste);
        return;
    }
    if (nDMSQLDataSet().PegarQtdRegistro(QStringLiteral("ESCRITORIO")) == 0) {
        Msg(ntMsgAviso, QStringLiteral("Não existe escritórios cadastrados!"));
        return;
    }
    LimparMsgLista();
    bool primeiraVez = true;

    std::vector<TnMapperEstabImport> estabs;
    {
        const QString escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
        // The inner join drops establishments whose street type is not registered, while a missing
        // company row only leaves the name null. The order of the columns must match the pointer
        // list used for reading.
        QString sql = QStringLiteral(
            "select es.CODIGOEMPRESA, es.CODIGOESTAB, es.NOMEFANTASIA, e.NOMEEMPRESA, TL.DESCRTIPOLOGRAD, es.ENDERECOESTAB, "
            "es.NUMENDERESTAB, es.COMPLENDERESTAB, es.BAIRROENDERESTAB, es.SIGLAESTADO, es.CODIGOMUNIC, es.CEPENDERESTAB, "
            "es.DDDFONE, es.NUMEROFONE, es.EMAIL, es.PAGINAINTERNET, es.DATAINICIOATIV, es.TIPOINSCR, es.INSCRFEDERAL, "
            "es.INSCRESTAD from ESTAB es join TIPOLOGRADOURO TL on TL.CODIGOTIPOLOGRAD = es.CODIGOTIPOLOGRAD "
            "left join EMPRESA e on es.CODIGOEMPRESA = e.CODIGOEMPRESA ");
        QVariantList valores;
        // The office table is joined only when an office is given. The condition on
        // eo.CODIGOESCRIT then discards rows without that office, so the left join filters like an
        // inner one.
        if (!escrit.isEmpty()) sql += QStringLiteral("left join ESCRITORIO eo on e.CODIGOEMPRESA = eo.CODIGOEMPRESA ");
        sql += QStringLiteral("where es.CODIGOESTAB = 1");
        if (!escrit.isEmpty()) {
            sql += QStringLiteral(" and eo.CODIGOESCRIT = ?");
            // A text that is not a number searches for office -1 instead of lifting the filter and
            // importing everything.
            valores << VarToIntDef(escrit, -1);
        }
        sql += QStringLiteral(" order by es.CODIGOEMPRESA");
        QSqlQuery q = con.Executar(sql, valores);
        while (q.next()) {
            TnMapperEstabImport e;
            // Pairs column i of the select with a member. A new column needs its place in the
            // select, an entry at the same position here and a higher loop limit.
            QVariant* campos[] = {&e.CODIGOEMPRESA,   &e.CODIGOESTAB,   &e.NOMEFANTASIA,  &e.NOMEEMPRESA,     &e.DESCRTIPOLOGRAD,
                                  &e.ENDERECOESTAB,   &e.NUMENDERESTAB, &e.COMPLENDERESTAB, &e.BAIRROENDERESTAB, &e.SIGLAESTADO,
                                  &e.CODIGOMUNIC,     &e.CEPENDERESTAB, &e.DDDFONE,       &e.NUMEROFONE,      &e.EMAIL,
                                  &e.PAGINAINTERNET,  &e.DATAINICIOATIV, &e.TIPOINSCR,    &e.INSCRFEDERAL,    &e.INSCRESTAD};
            for (int i = 0; i < 20; ++i) *campos[i] = q.value(i);
            estabs.push_back(std::move(e));
        }
    }

    // The two extra steps stand for the moments before and after the registrations are opened.
    ConfigurarProgressoTotal(int(estabs.size()) + 2);
    IncProgressoTotal();
    auto dmPessoa = importarEstabDM(QStringLiteral("TKestuDMPESSOA"));
    auto dmContato = importarEstabDM(QStringLiteral("TKestuDMPESSOAContato"));
    IncProgressoTotal();

    bool okCaixa = false;
    int caixaConta = Param(QStringLiteral("pCodigoCaixaConta")).GetAsString().trimmed().toInt(&okCaixa);
    // A blank or non-numeric parameter is stored as 0, not as null; the due day below follows the
    // same rule.
    if (!okCaixa) caixaConta = 0;
    bool okDia = false;
    int diaVcto = Param(QStringLiteral("pDiaVcto")).GetAsString().trimmed().toInt(&okDia);
    if (!okDia) diaVcto = 0;

    QStringList contatosFalhos;
    // The first four placeholders and the two after the fixed flags are bound in this order at the
    // end of each company: code, web page, start date, state registration, cash account, due day.
    const QString insertCliente = QStringLiteral(
        "insert into PESSOAFINCLIENTE (CODIGOPESSOAFIN, PAGINAINTERNETCLIENTE, DATAINICIOATIVCLIENTE, INSCRESTAD, PRODUTRURAL, "
        "IRRF, PIS, COFINS, CSLL, INSS, HONORARIOBALANCO, CODIGOCAIXACONTA, DIAVCTO, VCTOSABDOMFER, VENCIMENTOFIXOVAR, "
        "LOCALPRESTACAOSERVICO, SITUACAOCLIENTE) values (?, ?, ?, ?, '0', '1', '1', '1', '1', '1', '1', ?, ?, 0, 0, 'E', '0')");
    // Errors while cancelling are swallowed, because this runs inside handlers whose own error
    // must remain the one reported.
    auto cancelar = [](TnDMClientDataSet& dm) {
        try {
            dm.Cancelar();
        } catch (...) {
        }
    };
    int importados = 0;
    for (const TnMapperEstabImport& e : estabs) {
        const QString empresa = QStringLiteral("%1").arg(e.CODIGOEMPRESA.toInt(), 4, 10, QLatin1Char('0'));
        try {
            // One transaction per company: a failure undoes the company in progress and not those
            // before it.
            TnTransacaoScope transacao;
            // The clients are counted again under the lock of the persons'
            // codes, held to the commit: clients that this run did not write
            // (an import of another desktop at the same time) stop it.
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN"));
            // After three committed companies the table should hold three clients; a fourth came
            // from elsewhere. The return ends the whole run without committing the current
            // company.
            if (nDMSQLDataSet().PegarQtdRegistro(QStringLiteral("PESSOAFINCLIENTE")) > importados) {
                Msg(ntMsgAviso, TarvoSImpClienteExiste);
                return;
            }
            // Taken under the lock above, which keeps another run from being given the same code.
            // Person, address, contacts and client row are all tied together by it.
            const int codigo =
                nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN")).toInt();
            // The financial person.
            TnClientDataSet& p = *dmPessoa->nClientDataSet;
            p.Append();
            p.FieldByName(campos::PESSOAFINANCEIRO::CODIGOPESSOAFIN)->SetValue(codigo);
            p.FieldByName(campos::PESSOAFINANCEIRO::CODIGOEMPRESA)->SetValue(e.CODIGOEMPRESA.toInt());
            p.FieldByName(campos::PESSOAFINANCEIRO::CODIGOESTAB)->SetValue(e.CODIGOESTAB.toInt());
            p.FieldByName(campos::PESSOAFINANCEIRO::NOME)->SetValue(e.NOMEEMPRESA);
            p.FieldByName(campos::PESSOAFINANCEIRO::APELIDO)->SetValue(e.NOMEFANTASIA);
            // A null type is passed on as null; toInt() alone would turn it into 0.
            p.FieldByName(campos::PESSOAFINANCEIRO::TIPOINSCFEDERAL)->SetValue(e.TIPOINSCR.isNull() ? QVariant() : QVariant(e.TIPOINSCR.toInt()));
            p.FieldByName(campos::PESSOAFINANCEIRO::INSCFEDERAL)->SetValue(e.INSCRFEDERAL);
            p.Post();
            dmPessoa->Gravar();
            // The address.
            TnPessoaEndereco end(codigo, 0, 1);
            end.SetDescrTipoLograd(importarEstabTexto(e.DESCRTIPOLOGRAD));
            end.Logradouro = importarEstabTexto(e.ENDERECOESTAB);
            bool okNumero = false;
            // Only a plain whole number is kept: "123" gives 123, while "12A" or "S/N" gives a
            // null number.
            const int numero = importarEstabTexto(e.NUMENDERESTAB).trimmed().toInt(&okNumero);
            end.Numero = okNumero ? QVariant(numero) : QVariant();
            end.Complemento = importarEstabTexto(e.COMPLENDERESTAB);
            end.Bairro = importarEstabTexto(e.BAIRROENDERESTAB);
            end.SiglaEstado = importarEstabTexto(e.SIGLAESTADO);
            end.CodigoMunicipio = e.CODIGOMUNIC.isNull() ? QVariant() : QVariant(e.CODIGOMUNIC.toInt());
            end.Cep = importarEstabTexto(e.CEPENDERESTAB);
            end.AtualizarOuInserirEndereco();
            // Contacts: one that cannot be written is left out and listed.
            int seqContato = 0;
            // Writes one contact at once and keeps its errors to itself, so a bad telephone does
            // not cost the company its import. The sequence number is used up before the write: if
            // the telephone fails while being saved, the first e-mail gets 2.
            auto contato = [&](int tipo, const QString& valor) {
                TnClientDataSet& c = *dmContato->nClientDataSet;
                try {
                    c.Append();
                    c.FieldByName(campos::PESSOACONTATO::CODIGOPESSOAFIN)->SetValue(codigo);
                    c.FieldByName(campos::PESSOACONTATO::CODIGOPESSOACONTATO)->SetValue(++seqContato);
                    c.FieldByName(campos::PESSOACONTATO::TIPOCONTATO)->SetValue(tipo);
                    c.FieldByName(campos::PESSOACONTATO::VALOR)->SetValue(valor);
                    c.FieldByName(campos::PESSOACONTATO::MSN)->SetValue(QStringLiteral("0"));
                    c.FieldByName(campos::PESSOACONTATO::EDOC)->SetValue(QStringLiteral("0"));
                    c.Post();
                    dmContato->Gravar();
                } catch (const std::exception& erro) {
                    // The record is still in insert state when the failure came before Post()
                    // finished. The registration is then cancelled as well, so the failed contact
                    // does not stay pending when the next one is added.
                    if (c.State() == TnDataSetState::Insert) c.Cancel();
                    cancelar(*dmContato);
                    contatosFalhos << QStringLiteral("%1 - %2: contato \"%3\" não importado (%4)")
                                          .arg(empresa, importarEstabTexto(e.NOMEEMPRESA), valor, nTextoErro(erro));
                }
            };
            const QString fone = TelefoneContato(e.DDDFONE, e.NUMEROFONE);
            if (!fone.trimmed().isEmpty()) contato(3, fone);
            // The field may hold several addresses: "one; two;" gives the contacts "one" and
            // "two", because parts are trimmed and the empty last part is skipped.
            for (const QString& email : importarEstabTexto(e.EMAIL).split(u';'))
                if (!email.trimmed().isEmpty()) contato(8, email.trimmed());
            // A tax number shared by several persons is reported.
            {
                // By the digits: the same registration under any mask.
                const TnCondicao mesma = CondicaoMesmaInscricao(QStringLiteral("INSCRFEDERAL"), importarEstabTexto(e.INSCRFEDERAL));
                // Looks in the general people registry, not among the clients written here. The
                // result is only reported and does not stop the import.
                QSqlQuery q = con.Executar(QStringLiteral("select CODIGOPESSOA, NOMEPESSOA from PESSOA where ") + mesma.Sql
                                               + QStringLiteral(" order by CODIGOPESSOA"),
                                           mesma.Valores);
                QString pessoas;
                int qtd = 0;
                while (q.next()) {
                    ++qtd;
                    pessoas += QStringLiteral("%1 - %2").arg(q.value(0).toLongLong(), 8, 10, QLatin1Char('0')).arg(q.value(1).toString());
                }
                if (qtd > 1) {
                    // The explanation is given once per run, ahead of the first case; later cases
                    // add just their own line.
                    if (primeiraVez) {
                        Msg(ntMsgAviso, TarvoSImpClientePessoa);
                        primeiraVez = false;
                    }
                    Msg(ntMsgInformacao,
                        QStringLiteral("%1 - %2  (%3)").arg(empresa, importarEstabTexto(e.NOMEEMPRESA), pessoas));
                }
            }
            // The client data.
            con.Executar(insertCliente, {codigo, e.PAGINAINTERNET, e.DATAINICIOATIV.isNull() ? QVariant() : QVariant(e.DATAINICIOATIV.toDate()),
                                         e.INSCRESTAD, caixaConta, diaVcto});
            transacao.Commit();
            // Counted only after the commit, because the check at the top of the loop compares
            // this number with the clients really stored.
            ++importados;
        } catch (...) {
            // The registrations outlive the transaction, so their unfinished records are dropped
            // here by hand. The rethrow ends the run, and the companies that follow are not tried.
            const auto estado = dmPessoa->nClientDataSet->State();
            if (estado == TnDataSetState::Insert || estado == TnDataSetState::Edit) dmPessoa->nClientDataSet->Cancel();
            cancelar(*dmPessoa);
            cancelar(*dmContato);
            throw;
        }
        IncProgressoTotal();
    }
    // Failed contacts are held back until the loop ends, so that they appear together under one
    // heading.
    if (!contatosFalhos.isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Contatos não importados:"));
        for (const QString& f : contatosFalhos) Msg(ntMsgInformacao, f);
    }
    Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
}
