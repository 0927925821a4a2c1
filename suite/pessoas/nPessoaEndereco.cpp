/*
 * Writes a person's address into ENDERECO and its number and link into PESSOAENDERECO, in one
 * transaction. The address code picks the path: a given code, or else the person's default
 * address, is updated in place, and when there is neither a new address is numbered and linked.
 * The code written stays in the object, so a second call updates the same address.
 */
#include "nPessoaEndereco.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"

TnPessoaEndereco::TnPessoaEndereco(int codigoPessoaFin, int codigoEndereco, int tipo)
    : m_pessoa(codigoPessoaFin), m_endereco(codigoEndereco), m_tipo(tipo)
{
}

int TnPessoaEndereco::AtualizarOuInserirEndereco()
{
    auto& con = nDMConexao();
    TnTransacaoScope transacao;
    int endereco = m_endereco;
    // With no default address min() yields null, which becomes 0 and leads to the insert; with
    // defaults 5 and 9 the result is 5.
    if (endereco == 0)
        endereco = VarToIntDef(PegarValorCampo(QStringLiteral("PESSOAENDERECO"), QStringLiteral("min(CODIGOENDERECO)"),
                                               TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ? and PADRAO = '1'"), {m_pessoa})),
                               0);
    // This order must match the column lists of both statements; the update adds the code last,
    // the insert puts it first.
    const QVariantList valores{m_descrTipoLograd, Logradouro, Bairro, Cep, Complemento, SiglaEstado, CodigoMunicipio};
    if (endereco != 0) {
        QVariantList v = valores;
        v << endereco;
        con.Executar(QStringLiteral("update ENDERECO set DSTIPOLOGRADORO = ?, NOMELOGRADORO = ?, NOMEBAIRRO = ?, CEP = ?, "
                                    "COMPLEMENTO = ?, SIGLAESTADO = ?, CODIGOMUNICIPIO = ? where CODIGOENDERECO = ?"),
                     v);
        con.Executar(QStringLiteral("update PESSOAENDERECO set NRENDERECO = ? where CODIGOPESSOAFIN = ? and CODIGOENDERECO = ?"),
                     {Numero, m_pessoa, endereco});
    } else {
        endereco = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("ENDERECO"), QStringLiteral("CODIGOENDERECO")).toInt();
        QVariantList v{endereco};
        v << valores;
        con.Executar(QStringLiteral("insert into ENDERECO (CODIGOENDERECO, DSTIPOLOGRADORO, NOMELOGRADORO, NOMEBAIRRO, CEP, "
                                    "COMPLEMENTO, SIGLAESTADO, CODIGOMUNICIPIO) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     v);
        const bool temPadrao = !PegarValorCampo(QStringLiteral("PESSOAENDERECO"), QStringLiteral("1"),
                                                TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ? and PADRAO = '1'"), {m_pessoa}))
                                    .isNull();
        con.Executar(QStringLiteral("insert into PESSOAENDERECO (CODIGOPESSOAFIN, CODIGOENDERECO, NRENDERECO, PADRAO) "
                                    "values (?, ?, ?, ?)"),
                     {m_pessoa, endereco, Numero, temPadrao ? QStringLiteral("0") : QStringLiteral("1")});
    }
    transacao.Commit();
    // Set only after the commit, so a failed write leaves the object's code as it was.
    m_endereco = endereco;
    return endereco;
}
